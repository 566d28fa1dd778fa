/*
 * Checks that a name is a plain identifier, refusing the empty string.
 */
#include "app/db/intern/nombres.h"

bool es_nombre_sql(const std::string& n)
{
    if (n.empty())
        return false;
    for (size_t i = 0; i < n.size(); ++i) {
        const char c = n[i];
        const bool letra = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        // Digits are refused only at position 0, so "a1" passes and "1a" fails.
        if (!letra && !(i > 0 && c >= '0' && c <= '9'))
            return false;
    }
    return true;
}
