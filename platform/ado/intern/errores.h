// The error list of a connection and the helpers that fill it. Internal to platform/ado.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/ado/adotipos.h"

namespace ado::intern
{

class Errores
{
public:
    /// Empties the list and records one error; returns `estado`.
    int registra(int estado, std::string_view fuente, std::string_view descripcion,
                 std::string_view sqlstate = {}, int32_t nativo = 0);
    /// Appends a further error to the one just recorded (ODBC gives several).
    void agrega(int estado, std::string_view fuente, std::string_view descripcion,
                std::string_view sqlstate = {}, int32_t nativo = 0);
    void limpia() { m_lista.clear(); }
    const std::vector<Error>& lista() const { return m_lista; }

private:
    std::vector<Error> m_lista;
};

/// printf into a std::string.
std::string formato(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

} // namespace ado::intern
