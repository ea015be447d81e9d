// SPDX-License-Identifier: MIT
// Environment variables changed for a while and put back as they were, set or unset.
#pragma once

#include <QByteArray>

#include <optional>
#include <utility>
#include <vector>

// Sets and unsets variables of this process and, when it ends or restore() is called, puts
// back what each one held before its first change through this object: its value, or no
// variable at all (an unset variable comes back unset, not empty). Objects nest: the inner
// one ends first and puts back what the outer one had set.
class ScopedEnv {
public:
    ScopedEnv() = default;
    // Sets one variable (nullopt: unsets it) until the object ends.
    ScopedEnv(const char* name, const std::optional<QByteArray>& value) { set(name, value); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    ~ScopedEnv() { restore(); }

    // Sets the variable to value, or unsets it when value is nullopt.
    ScopedEnv& set(const char* name, const std::optional<QByteArray>& value);
    ScopedEnv& unset(const char* name) { return set(name, std::nullopt); }
    // Puts every variable back now, the last one changed first; the object then holds nothing
    // and can be used again.
    void restore() noexcept;

private:
    // Each name with what it held before this object first changed it.
    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> m_saved;
};
