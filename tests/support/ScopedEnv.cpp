// SPDX-License-Identifier: MIT
// Changes to the environment that are undone when their scope ends.
#include "support/ScopedEnv.h"

#include <QtGlobal>

#include <algorithm>

ScopedEnv& ScopedEnv::set(const char* name, const std::optional<QByteArray>& value)
{
    const QByteArray key(name);
    // Saved before the change, so that a failure to save leaves the variable as it was.
    if (std::none_of(m_saved.begin(), m_saved.end(), [&key](const auto& saved) { return saved.first == key; })) {
        m_saved.emplace_back(key,
                             qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt);
    }
    if (value)
        qputenv(name, *value);
    else
        qunsetenv(name);
    return *this;
}

void ScopedEnv::restore() noexcept
{
    for (auto saved = m_saved.rbegin(); saved != m_saved.rend(); ++saved) {
        if (saved->second)
            qputenv(saved->first.constData(), *saved->second);
        else
            qunsetenv(saved->first.constData());
    }
    m_saved.clear();
}
