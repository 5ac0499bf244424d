#include "cli/dispatch/storage_utils.h"

#include "cli/runner/executor_state.h"

StorageUTILS::StorageUTILS(const CLIPrinter& printer, bool errorFlag)
    : m_printer(printer), m_errorFlag(errorFlag), m_interactive(VLKSCL_PRIVATE::_gEnableCommandLineHistory) {}

StorageUTILS::~StorageUTILS() = default;
