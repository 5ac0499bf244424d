// Keeps the foundation library non-empty while its parts are written.
namespace Common { int qmvlk_common_placeholder = 0; }
