/*
 * Keeps the global parameter values of parametric concepts, shows the packed `vall` bytes as a
 * list of numbers, and stores a concept's parametric program. reabre refills the globals from the
 * header setting after the base table reopens; inicia only clears them.
 */
#include "app/budget/conpar.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/budget/Ctabcab.h"
#include "app/db/Cbasedatos.h"
#include "framework/core/Cdato.h"
#include "framework/core/campos.h"
#include "framework/core/colacion.h"
#include "framework/core/mem.h"

namespace
{

constexpr size_t LARGO_ELECCION = 255;

} // namespace

int Ctabpar::inicia()
{
    m_globales.clear();
    return 0;
}

int Ctabpar::reabre()
{
    (void)Ctabent::reabre();
    m_globales.clear();
    auto* cab = dynamic_cast<Ctabcod*>(base().busca_tabla("cab"));
    if (!cab)
        return 0;
    Csilencio silencio;
    const char* t = res(*cab, "par_glo");
    if (!t || !*t)
        return 0;
    const std::string s = t;
    size_t i = 0;
    for (;;) {
        const size_t j = s.find(';', i);
        // Each ";" piece is cut to 255 characters and read by strtol, so "3;;x5" gives 3, 0, 0; an
        // empty setting leaves the list empty.
        std::string campo = s.substr(i, j == std::string::npos ? j : j - i);
        if (campo.size() > LARGO_ELECCION)
            campo.resize(LARGO_ELECCION);
        m_globales.push_back(static_cast<int32_t>(std::strtol(campo.c_str(), nullptr, 10)));
        if (j == std::string::npos)
            return 0;
        i = j + 1;
    }
}

int Ctabpar::valor_descriptor(int32_t clave, Ccampo& campo, Cdato& valor)
{
    // Only the calculated field named "_vall" is handled here; every other field goes to the base
    // table.
    if (!campo.calculado() || compara_texto(campo.nombre, "_vall", 1) != 0)
        return Ctabent::valor_descriptor(clave, campo, valor);
    valor.libera();
    Cdato d;
    if (const int e = lee_valor("vall", clave, d))
        return e;
    std::string r;
    if (d.tipo() == DATO_TEXTO && d.texto()) {
        char buf[8];
        for (int32_t i = 0; i < d.longitud(); ++i) {
            // Each byte is printed as a signed number: the bytes 0x01 0xFF give "1,-1".
            std::snprintf(buf, sizeof buf, "%s%d", i ? "," : "",
                          static_cast<int>(static_cast<signed char>(d.texto()[i])));
            r += buf;
        }
    }
    return valor.pon_memoria(r.data(), static_cast<int32_t>(r.size()));
}

Ctabpar* tabla_parametricos(Cbasedatos& doc)
{
    return dynamic_cast<Ctabpar*>(doc.busca_tabla("conpar"));
}

int graba_programa_parametrico(Ctabla& tabla, int32_t concepto, const char* programa)
{
    const std::string texto = recortado(programa ? programa : "");
    // A blank program deletes the concept's row, returning only a negative status of that
    // deletion.
    if (texto.empty()) {
        const int32_t r = tabla.valida_ide(concepto, BUSCA_ELIMINA);
        return r < 0 ? r : 0;
    }
    if (tabla.valida_ide(concepto, BUSCA_CREA) <= 0)
        return -1;
    if (const int e = tabla.modifica_campo_texto(concepto, texto.c_str(), nullptr, "pro"))
        return e;
    // Storing a program also sets valt to 0 and empties vall.
    Cdato tipo = Cdato::Cdato_entero(0);
    if (const int e = tabla.modifica_campo(concepto, "valt", tipo, nullptr))
        return e;
    Cdato vacio;
    return tabla.modifica_campo(concepto, "vall", vacio, nullptr);
}
