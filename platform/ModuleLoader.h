// SPDX-License-Identifier: MIT
// Loading one shared module at run time and finding its entry points.
#pragma once

#include <QString>

class ModuleLoader {
public:
    // The module, once loaded, stays loaded for the rest of the process: what it started
    // (the media framework's threads) may still be winding down when its owner goes.
    virtual ~ModuleLoader() = default;

    // Loads the module at path with every symbol resolved now and kept to itself. On failure
    // returns false with the system's reason, which names the library that is missing or
    // broken, the module's own or one it needs.
    virtual bool load(const QString& path, QString& error) = 0;
    // The address of an entry point of the loaded module, or null.
    virtual void* symbol(const char* name) const = 0;
};
