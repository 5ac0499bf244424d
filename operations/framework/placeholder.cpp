// Keeps the library non-empty while its parts are written.
namespace { [[maybe_unused]] int placeholder_operations_framework = 0; }
