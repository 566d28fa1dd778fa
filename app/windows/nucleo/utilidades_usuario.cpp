#include "app/windows/nucleo/utilidades_usuario.h"

#include "app/db/Cdocumento.h"
#include "app/db/confianza.h"
#include "framework/core/Cdato.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"

namespace
{

// The navigation path holds at most 255 characters.
constexpr size_t LARGO_CAMINO_UU = 256;

} // namespace

int lee_utilidad_usuario(Cdocumento& doc, int32_t ide, Cutilidad_usuario& u)
{
    Ctabla* con = doc.tabla("con");
    if (!con)
        return error_pon(LEN("No encontrada tabla (con)"));
    Cdato cla, cod, tex;
    if (const int e = con->lee_valor("cla", ide, cla))
        return e;
    if (const int e = con->lee_valor("cod", ide, cod))
        return e;
    if (const int e = con->lee_valor("tex", ide, tex))
        return e;
    Cutilidad_usuario r;
    r.ide = ide;
    r.clase = cla.entero();
    r.codigo = cod.texto() ? cod.texto() : "";
    r.texto = tex.texto() ? tex.texto() : "";
    u = std::move(r);
    return 0;
}

int camino_utilidad(const std::string& camino, const Cutilidad_usuario& u, int32_t concepto,
                    std::string& nuevo)
{
    const std::string r = camino + "\\" + u.codigo + formatea("\xA1%d", concepto);
    if (r.size() >= LARGO_CAMINO_UU)
        return error_pon(LEN("Camino demasiado largo"));
    nuevo = r;
    return 0;
}

int ejecuta_utilidad_programa(const Cdocumento& doc, const Cutilidad_usuario& u,
                              const Fejecuta_programa& ejecuta)
{
    if (u.clase != UTILIDAD_PROGRAMA || !ejecuta)
        return 0;
    // A project received from someone else carries its own programs: they run with the
    // program's objects, so the person says first whether she trusts where it came from.
    if (!confia_proyecto(doc))
        return -1;
    return ejecuta(u.texto.c_str(), u.codigo.c_str());
}
