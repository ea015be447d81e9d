// SPDX-License-Identifier: MIT
// Loading a shared module with the dynamic linker.
#pragma once

#include "platform/ModuleLoader.h"

class DlModuleLoader final : public ModuleLoader {
public:
    // Leaves the module mapped (see ModuleLoader).
    ~DlModuleLoader() override = default;

    bool load(const QString& path, QString& error) override;
    void* symbol(const char* name) const override;

private:
    void* m_handle = nullptr;
};
