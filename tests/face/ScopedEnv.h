#pragma once

#include <cstdlib>
#include <optional>
#include <string>

// Sets an environment variable for the life of the object and puts back what was there.
class ScopedEnv
{
public:
    ScopedEnv (const char* name, const std::string& value) : key (name)
    {
        if (const char* old = std::getenv (name))
            previous = old;
        setenv (name, value.c_str(), 1);
    }

    ~ScopedEnv()
    {
        if (previous)
            setenv (key, previous->c_str(), 1);
        else
            unsetenv (key);
    }

private:
    const char* key;
    std::optional<std::string> previous;
};
