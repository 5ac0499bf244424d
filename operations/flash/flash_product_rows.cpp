// The flash product rows: the enclosure, backplane, expander and drive
// cage products whose enclosure processors this tool flashes, and the
// lowest firmware revision of each that may be flashed.

#include "operations/flash/flash_product_table.h"

#include <cstddef>

const FlashProductRow kFlashProductRows[] = {
    // product id, {mode, chunk bytes, reset wait ms, reset after flash error, order class}, raw image
    {"CVX EP7 12G     ", {0x07, 0, 0, 0, 1}, false},
    {"CVX EPE 12G     ", {0x0E, 4096, 0, 0, 1}, false},
    {"CVX EPE 6G A    ", {0x0E, 4096, 0, 0, 255}, false},
    {"CVX EPE 6G B    ", {0x0E, 4096, 0, 0, 255}, false},
    {"CVX EPE 3G      ", {0x0E, 256, 0, 0, 255}, false},
    {"GENERIC SEP     ", {0xEF, 0, 135000, 0, 255}, false},
    {"CVX BP 8SFF     ", {0xEF, 0, 135000, 0, 255}, false},
    {"CVX BP 8LFF     ", {0xEF, 0, 135000, 0, 255}, false},
    {"CVX BP 12LFF    ", {0xEF, 0, 135000, 0, 255}, false},
    {"CVX BP 25SFF    ", {0xEF, 0, 135000, 0, 255}, true},
    {"CVX BP 2SFF     ", {0xEF, 0, 135000, 0, 255}, true},
    {"CVX BP 4LFF     ", {0xEF, 0, 135000, 0, 255}, true},
    {"CVX CAGE 8N     ", {0xEF, 0, 135000, 0, 255}, true},
    {"CVX CAGE 8U     ", {0xEF, 0, 135000, 0, 255}, true},
    {"CVX CAGE 24N    ", {0xEF, 0, 135000, 0, 255}, true},
    {"CVX EXP 6G      ", {0xEF, 0, 135000, 0, 255}, true},
    {"CVX EXP 12G     ", {0xEF, 0, 135000, 0, 255}, true},
    {"CVX EXP 24G     ", {0xEF, 0, 135000, 0, 255}, true},
    {"CVX DRA 12      ", {0xEF, 0, 135000, 0, 255}, true},
    {"CVX DRA 24      ", {0xEF, 0, 135000, 0, 255}, true},
    {"CVX EPF 12G     ", {0xEF, 0, 135000, 1, 1}, true},
    {"CVX EPF 12GX    ", {0xEF, 0, 135000, 1, 1}, true},
    {"CVX EPF 24G     ", {0xEF, 0, 135000, 1, 1}, true},
    {"CVX EPF 24GX    ", {0xEF, 0, 135000, 1, 1}, true},
    {"CVX JBOD 12     ", {0xEF, 0, 135000, 1, 255}, true},
    {"CVX JBOD 24     ", {0xEF, 0, 135000, 1, 255}, true},
    {"CVX JBOD 36     ", {0xEF, 0, 135000, 1, 255}, true},
    {"CVX JBOD 48     ", {0xEF, 0, 135000, 1, 255}, true},
    {"CVX JBOD 60     ", {0xEF, 0, 135000, 1, 255}, true},
    {"CVX JBOD 70     ", {0xEF, 0, 135000, 1, 255}, true},
    {"CVX JBOD 84     ", {0xEF, 0, 135000, 1, 255}, true},
    {"CVX JBOD 96     ", {0xEF, 0, 135000, 1, 255}, true},
    {"CVX EPF 48G     ", {0xEF, 0, 255000, 1, 1}, true},
    {"CVX EPS 12G     ", {0xEF, 0, 375000, 0, 255}, false},
};
const std::size_t kFlashProductRowCount = sizeof(kFlashProductRows) / sizeof(kFlashProductRows[0]);

const SEPMinimumRevisionRow kSEPMinimumRevisionRows[] = {
    {"CVX EP7 12G     ", 0.02f},
    {"CVX EPE 12G     ", 0.02f},
    {"CVX EPE 6G A    ", 0.01f},
    {"CVX EPE 6G B    ", 0.01f},
    {"CVX EPE 3G      ", 0.02f},
    {"CVX BP 8SFF     ", 0.02f},
    {"CVX BP 8LFF     ", 1.2f},
    {"CVX BP 12LFF    ", 0.01f},
    {"CVX BP 25SFF    ", 1.0f},
    {"CVX BP 2SFF     ", 0.02f},
    {"CVX BP 4LFF     ", 0.02f},
    {"CVX CAGE 8N     ", 0.02f},
    {"CVX CAGE 8U     ", 0.02f},
    {"CVX CAGE 24N    ", 0.02f},
    {"CVX EXP 6G      ", 0.02f},
    {"CVX EXP 12G     ", 0.02f},
    {"CVX EXP 24G     ", 0.02f},
    {"CVX DRA 12      ", 0.02f},
    {"CVX DRA 24      ", 0.02f},
    {"CVX EPF 12G     ", 0.02f},
    {"CVX EPF 12GX    ", 0.02f},
    {"CVX EPF 24G     ", 0.02f},
    {"CVX EPF 24GX    ", 0.02f},
    {"CVX JBOD 12     ", 1.2f},
    {"CVX JBOD 24     ", 1.2f},
    {"CVX JBOD 36     ", 0.01f},
    {"CVX JBOD 48     ", 0.0f},
    {"CVX JBOD 60     ", 0.01f},
    {"CVX JBOD 70     ", 0.02f},
    {"CVX JBOD 84     ", 0.02f},
    {"CVX JBOD 96     ", 0.02f},
    {"CVX EPF 48G     ", 0.02f},
    {"CVX EPS 12G     ", 0.02f},
};
const std::size_t kSEPMinimumRevisionRowCount =
    sizeof(kSEPMinimumRevisionRows) / sizeof(kSEPMinimumRevisionRows[0]);

const char* const kResetChoiceProducts[4] = {"CVX CAGE 8N     ", "CVX CAGE 8U     ", "CVX CAGE 24N    ", "CVX EXP 6G      "};
const char* const kDeviceNumberOrderProducts[3] = {"CVX EPE 6G A    ", "CVX EPE 6G B    ", "CVX EXP 12G     "};
// Products whose SEP, after its reset, counts as found again by its
// product id alone.
const char* const kSEPIdentityMatchProducts[2] = {"CVX JBOD 60     ", "CVX JBOD 70     "};
// The product whose SEP's WWID moves by 8 in its last byte across firmware
// revision 1.42.
const char* const kSEPAddressShiftProducts[1] = {"CVX EXP 24G     "};
