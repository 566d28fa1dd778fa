// Waiting in tests: until a condition holds, with a deadline, never for a fixed time.
#pragma once
#include <chrono>
#include <thread>

/// Asks `condicion` until it holds (true) or `plazo` runs out (false), a millisecond apart.
template <class Condicion>
bool espera_hasta(Condicion condicion, std::chrono::milliseconds plazo = std::chrono::seconds(10))
{
    const auto fin = std::chrono::steady_clock::now() + plazo;
    while (!condicion()) {
        if (std::chrono::steady_clock::now() >= fin)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
