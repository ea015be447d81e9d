// SPDX-License-Identifier: MIT
// A module loaded with dlopen, its symbols kept to itself, and its entry points found with dlsym.
#include "platform/linux/DlModuleLoader.h"

#include <QFile>

#include <dlfcn.h>

bool DlModuleLoader::load(const QString& path, QString& error)
{
    m_handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle)
        error = QString::fromLocal8Bit(dlerror());
    return m_handle != nullptr;
}

void* DlModuleLoader::symbol(const char* name) const
{
    return m_handle ? dlsym(m_handle, name) : nullptr;
}
