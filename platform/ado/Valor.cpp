/*
 * Builds Valor objects of each kind and reads their numbers back. The factories set the kind and
 * fill the byte string or the real field, and the readers convert between integer, real and date,
 * giving 0 for null, text and bytes.
 */
#include "platform/ado/Valor.h"

#include <cmath>

namespace ado
{

Valor Valor::texto(std::string_view t)
{
    Valor v;
    v.m_tipo = Tipo::texto;
    v.m_bytes.assign(t);
    return v;
}

Valor Valor::toma_texto(std::string&& t)
{
    Valor v;
    v.m_tipo = Tipo::texto;
    v.m_bytes = std::move(t);
    return v;
}

Valor Valor::binario(std::string_view b)
{
    Valor v;
    v.m_tipo = Tipo::binario;
    v.m_bytes.assign(b);
    return v;
}

Valor Valor::fecha(double dia)
{
    Valor v;
    v.m_tipo = Tipo::fecha;
    v.m_real = dia;
    return v;
}

int64_t Valor::entero() const
{
    switch (m_tipo) {
    case Tipo::entero:
        return m_entero;
    case Tipo::real:
    case Tipo::fecha:
        // Values that are not finite, or whose magnitude is 9.2e18 or more (near the int64_t
        // limit), give 0 rather than pass to llround, whose result would not fit; 2.5 rounds to 3
        // and -2.5 to -3.
        if (!std::isfinite(m_real) || std::fabs(m_real) >= 9.2e18)
            return 0;
        return static_cast<int64_t>(std::llround(m_real));
    default:
        return 0;
    }
}

double Valor::real() const
{
    switch (m_tipo) {
    case Tipo::entero:
        return static_cast<double>(m_entero);
    case Tipo::real:
    case Tipo::fecha:
        return m_real;
    default:
        return 0;
    }
}

} // namespace ado
