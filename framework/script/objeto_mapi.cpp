#include <cstdlib>

#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/utf8.h"
#include "framework/script/objetos.h"
#include "framework/sys/Cini.h"
#include "platform/mail/Cmapi.h"

namespace
{
constexpr Cbas::Miembro MIEMBROS_MAPI[] = {
    {"from", 0},      {"to", 1},         {"subject", 2},     {"date", 3},      {"text", 4},
    {"idmsg", 5},     {"readmail", 10},  {"deletemail", 11}, {"sendmail", 12},
};

std::string ajuste(const char* clave)
{
    const char* v = ini_programa().lee(clave, "");
    return a_utf8(v ? v : "");
}
} // namespace

struct basMAPI_estado {
    std::string actual;
    bool primera = true;
    bool leido = false;
    Cmensaje_correo mensaje;
};

namespace
{
// One reading state per object, kept beside the mail module.
struct Cmapi_script : Cmapi {
    using Cmapi::Cmapi;
    basMAPI_estado estado;
};
} // namespace

basMAPI::basMAPI(Cscript* dueno) : Cbas("basMAPI", dueno)
{
    // The SMTP password is never kept in the settings: it comes from the environment.
    const char* clave = std::getenv("CUBREL_SMTP_CLAVE");
    m_mapi = std::make_unique<Cmapi_script>(Cconfig_correo{
        ajuste("correo_maildir"), ajuste("correo_smtp"), ajuste("correo_usuario"),
        clave ? clave : "", ajuste("correo_remitente")});
}

basMAPI::~basMAPI() = default;

int32_t basMAPI::id_de_nombre(std::string_view nombre, int32_t& id)
{
    return busca_miembro(MIEMBROS_MAPI, nombre, id);
}

std::span<const Cbas::Miembro> basMAPI::miembros() const
{
    return MIEMBROS_MAPI;
}

std::span<const Cbas::Miembro> basMAPI_miembros()
{
    return MIEMBROS_MAPI;
}

int32_t basMAPI::invoca(int32_t id, uint16_t, const Parametros& p, Variant* r, Excepcion*)
{
    auto* m = static_cast<Cmapi_script*>(m_mapi.get());
    basMAPI_estado& e = m->estado;
    size_t n = p.numero();
    auto texto = [&](const std::string& u8) {
        if (r)
            r->pon_texto(de_utf8(u8));
        return S_OK;
    };
    switch (id) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
        if (n != 0)
            return DISP_E_BADPARAMCOUNT;
        if (!e.leido)
            return texto("");
        return texto(id == 0   ? e.mensaje.de
                     : id == 1 ? e.mensaje.para
                     : id == 2 ? e.mensaje.asunto
                     : id == 3 ? e.mensaje.fecha
                     : id == 4 ? e.mensaje.texto
                               : e.actual);
    case 10: {
        if (n != 0)
            return DISP_E_BADPARAMCOUNT;
        std::string siguiente;
        int32_t c = m->busca_siguiente(e.primera ? "" : e.actual, siguiente);
        e.primera = false;
        if (c == MAPI_CORRECTO) {
            e.actual = siguiente;
            e.leido = m->lee(e.actual, e.mensaje) == MAPI_CORRECTO;
        }
        if (r)
            r->pon_i4(c);
        return S_OK;
    }
    case 11:
        if (n > 1 || (n == 1 && p.arg(0).tipo() != VT_BSTR))
            return DISP_E_BADPARAMCOUNT;
        (void) m->elimina(n == 1 ? a_utf8(p.arg(0).texto()) : e.actual);
        return S_OK;
    case 12: {
        if (n < 2 || n > 5)
            return DISP_E_BADPARAMCOUNT;
        std::string t[5];
        for (size_t i = 0; i < n; ++i) {
            if (p.arg(i).tipo() != VT_BSTR)
                return DISP_E_BADPARAMCOUNT;
            t[i] = a_utf8(p.arg(i).texto());
        }
        std::string error;
        int32_t c = m->envia(t[0], t[1], t[2], t[3], t[4], error);
        if (c != MAPI_CORRECTO)
            error_mensaje("%s: %d %s", LEN("No se pudo enviar el correo"), c, de_utf8(error).c_str());
        return S_OK;
    }
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}
