// Size and capacity formatting. Every size in the device tree is the
// decimal text of a count of 512-byte blocks; these functions convert block
// counts to and from TB, GB, MB and KB (1024-based: KB = 2 blocks,
// MB = 2048, GB = 2^21, TB = 2^31) and build the two size texts:
//
//   best fit:  the largest unit the count exceeds, "136.7 GB", "1023 MB"
//   nominal:   a drive's capacity as sold: a table of common capacities
//              ("146 GB"), else 1000-based MB or GB ("146.8 GB")
//
// Units and modes are plain ints (SizeUnit, SizeMode). Every text is a
// number, one blank and one of "TB", "GB", "MB", "KB".
//
// Conversions to blocks saturate: a negative or not-a-number value gives 0
// blocks, one too large for 64 bits (infinity included) gives 2^64 - 1.
// Texts that a user typed go through TryParseUInt64 or TryParseMBToBlocks,
// which refuse what does not read as a size instead of wrapping it.

#ifndef QMVLK_CLI_STRINGS_SIZE_FORMAT_H_
#define QMVLK_CLI_STRINGS_SIZE_FORMAT_H_

#include <cstdint>
#include <string>

enum SizeUnit : int {
  SIZE_UNIT_BLOCKS = 0,
  SIZE_UNIT_TB = 1,
  SIZE_UNIT_GB = 2,
  SIZE_UNIT_MB = 3,
  SIZE_UNIT_KB = 4,
  SIZE_UNIT_BEST_FIT = 5,  // only as a target: the unit picked is written back
};

enum SizeMode : int {
  SIZE_MODE_PLAIN = 0,    // 1024-based units, truncation
  SIZE_MODE_NOMINAL = 1,  // block counts in the nominal form; target unit ignored
  SIZE_MODE_ROUND_UP = 2, // MB to blocks adds 2047 blocks; else as plain
};

// A size text with the number it shows and its unit (1 to 4).
struct FormattedSize {
  std::string text;
  double value = 0.0;
  int unit = SIZE_UNIT_MB;
};

// Scale functions.
double BlocksToTB(std::uint64_t blocks);
double BlocksToGB(std::uint64_t blocks);
double BlocksToMB(std::uint64_t blocks);
std::uint64_t BlocksToKB(std::uint64_t blocks);  // an odd block is dropped
std::uint64_t TBToBlocks(double tb);
std::uint64_t GBToBlocks(double gb);
std::uint64_t MBToBlocks(double mb);
std::uint64_t MBToBlocksRoundUp(double mb);  // MBToBlocks + 2047, saturating
std::uint64_t KBToBlocks(double kb);

// Conversions. A source unit outside 0 to 4 gives 0 blocks; a target unit
// outside 0 to 5 gives 0.0 and leaves the unit as it was.
std::uint64_t ToBlocks(double value, int sourceUnit, int mode);
double ConvertBlocks(std::uint64_t blocks, int& targetUnit, int mode);
void ConvertUnits(double value, int sourceUnit, int& targetUnit, double& result, int mode);

// Record-filling forms.
void FormatBestFitSize(std::uint64_t blocks, FormattedSize& size);
void FormatDecimalSize(std::uint64_t blocks, FormattedSize& size);
// On a miss found is false and size is left untouched.
void LookupNominalCapacity(std::uint64_t blocks, FormattedSize& size, bool& found);
void FormatNominalSize(std::uint64_t blocks, FormattedSize& size);

// Texts: nominal with SIZE_MODE_NOMINAL, best fit otherwise.
std::string FormatBlocks(std::uint64_t blocks, int mode);
std::string FormatSize(double value, int sourceUnit, int mode);

// Text entry points for values held in the device tree. ParseDouble is
// strtod (0 without a number); ParseUInt64 reads leading decimal digits
// after an optional sign, wrapping in 64 bits (0 without digits).
double ParseDouble(const std::string& text);
std::uint64_t ParseUInt64(const std::string& text);
std::uint64_t TextToBlocks(const std::string& text, int sourceUnit, int mode);
void ConvertUnitsText(const std::string& text, int sourceUnit, int& targetUnit, double& result, int mode);
std::string FormatSizeText(const std::string& text, int sourceUnit, int mode);
double ConvertBlocksText(const std::string& blocksText, int& targetUnit, int mode);
std::string FormatBlocksText(const std::string& blocksText, int mode);

// Text entry points for sizes a user typed. True only for a text of
// decimal digits from end to end whose value fits: no blank, sign or other
// character, no overflow. On false, value is left as it was.
bool TryParseUInt64(const std::string& text, std::uint64_t& value);
// The same reading of a size in MB, turned into blocks (2048 to the MB);
// false also when the block count would not fit 64 bits.
bool TryParseMBToBlocks(const std::string& text, std::uint64_t& blocks);

#endif  // QMVLK_CLI_STRINGS_SIZE_FORMAT_H_
