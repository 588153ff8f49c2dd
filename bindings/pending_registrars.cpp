// Registrars of modules that have not landed yet. Each is a no-op with its
// final name so that the start-up order is already the final one; a module
// that lands deletes its line here and provides the real function.

#include "bindings/ModuleRegistrars.h"

// Replaced by the native extras (declared in extras/ExtrasRegistrars.h).
