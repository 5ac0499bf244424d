#include "cli/words/secret_parameters.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace {

constexpr const char* kSecretParameters[] = {"password", "spassword", "ctrlpassword",
                                             "curpassword", "masterkey", "answer"};

}  // namespace

bool IsSecretParameterName(const std::string& name) {
  // Names are read in any letter case (PASSWORD= is password=), so they
  // are compared so.
  std::string lower = name;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return std::find(std::begin(kSecretParameters), std::end(kSecretParameters), lower) != std::end(kSecretParameters);
}

bool HoldsSecretParameter(const std::string& text) {
  // Words end at any white space: a tab or a line end before a name is
  // read as a blank is, so "\tpassword=..." is a secret as " password=..."
  // is.
  const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = start;
    while (end < text.size() && !blank(text[end])) ++end;
    std::size_t key = start;
    if (key < end && text[key] == '"') ++key;
    const std::size_t equals = text.find('=', key);
    if (equals < end && IsSecretParameterName(text.substr(key, equals - key))) return true;
    start = end + 1;
  }
  return false;
}
