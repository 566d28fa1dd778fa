// A value of a column or of a statement parameter: null, integer, real, date, text (1252)
// or bytes. The ADO layer's stand-in for VARIANT. No Qt.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace ado
{

class Valor
{
public:
    enum class Tipo : uint8_t { nulo, entero, real, fecha, texto, binario };

    Valor() = default; // null
    explicit Valor(int v) : m_tipo(Tipo::entero), m_entero(v) {}
    explicit Valor(int64_t v) : m_tipo(Tipo::entero), m_entero(v) {}
    explicit Valor(double v) : m_tipo(Tipo::real), m_real(v) {}
    /// A text of 1252 bytes.
    static Valor texto(std::string_view t);
    /// A text of 1252 bytes, taking over the string.
    static Valor toma_texto(std::string&& t);
    /// Bytes kept as they are.
    static Valor binario(std::string_view b);
    /// A date and time as a day number: days since 1899-12-30, the time as the fraction.
    static Valor fecha(double dia);

    Tipo tipo() const { return m_tipo; }
    bool es_nulo() const { return m_tipo == Tipo::nulo; }
    /// An integer as it is, a real or date rounded half away from zero, 0 for the rest.
    int64_t entero() const;
    /// A real or date as it is, an integer converted, 0 for the rest.
    double real() const;
    /// The text (1252) or the bytes; empty for the other kinds.
    const std::string& bytes() const { return m_bytes; }

    bool operator==(const Valor&) const = default;

private:
    Tipo m_tipo = Tipo::nulo;
    int64_t m_entero = 0;
    double m_real = 0;
    std::string m_bytes;
};

} // namespace ado
