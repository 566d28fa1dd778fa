/*
 * A mail session object for scripts. The constructor builds one Cmapi from program settings and
 * the environment. readmail walks the mailbox one message at a time, keeping the current message
 * and its identifier, and the field members read from that message. deletemail and sendmail act
 * through the same Cmapi.
 */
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
    // A missing setting becomes an empty text before the UTF-8 conversion.
    const char* v = ini_programa().lee(clave, "");
    return a_utf8(v ? v : "");
}
} // namespace

basMAPI::basMAPI(Cscript* dueno) : Cbas("basMAPI", dueno)
{
    // The SMTP password is never kept in the settings: it comes from the environment.
    const char* clave = std::getenv("CUBREL_SMTP_CLAVE");
    m_mapi = std::make_unique<Cmapi>(Cconfig_correo{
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

// Gives the member table without building an object, since the constructor reads settings and the
// environment.
std::span<const Cbas::Miembro> basMAPI_miembros()
{
    return MIEMBROS_MAPI;
}

int32_t basMAPI::invoca(int32_t id, uint16_t, const Parametros& p, Variant* r, Excepcion*)
{
    Cmapi* m = m_mapi.get();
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
        // Before any message has been read, or after one failed to read, every field comes back
        // empty.
        if (!m_mensaje)
            return texto("");
        return texto(id == 0   ? m_mensaje->de
                     : id == 1 ? m_mensaje->para
                     : id == 2 ? m_mensaje->asunto
                     : id == 3 ? m_mensaje->fecha
                     : id == 4 ? m_mensaje->texto
                               : m_actual);
    case 10: {
        if (n != 0)
            return DISP_E_BADPARAMCOUNT;
        std::string siguiente;
        // The first call searches from the start, and later calls search after the current
        // identifier. The current identifier moves even when reading that message then fails. The
        // search code is the script value.
        int32_t c = m->busca_siguiente(m_primera ? "" : m_actual, siguiente);
        m_primera = false;
        if (c == MAPI_CORRECTO) {
            m_actual = siguiente;
            m_mensaje = std::make_unique<Cmensaje_correo>();
            if (m->lee(m_actual, *m_mensaje) != MAPI_CORRECTO)
                m_mensaje.reset();
        }
        if (r)
            r->pon_i4(c);
        return S_OK;
    }
    case 11:
        // With no argument, the current message is deleted. The code from elimina is dropped.
        if (n > 1 || (n == 1 && p.arg(0).tipo() != VT_BSTR))
            return DISP_E_BADPARAMCOUNT;
        (void) m->elimina(n == 1 ? a_utf8(p.arg(0).texto()) : m_actual);
        return S_OK;
    case 12: {
        if (n < 2 || n > 5)
            return DISP_E_BADPARAMCOUNT;
        // Trailing arguments that are not given stay empty texts: with 2 arguments, the last three
        // texts passed to envia are empty.
        std::string t[5];
        for (size_t i = 0; i < n; ++i) {
            if (p.arg(i).tipo() != VT_BSTR)
                return DISP_E_BADPARAMCOUNT;
            t[i] = a_utf8(p.arg(i).texto());
        }
        std::string error;
        int32_t c = m->envia(t[0], t[1], t[2], t[3], t[4], error);
        // A failed send shows an error message, but the script still gets S_OK and no value.
        if (c != MAPI_CORRECTO)
            error_mensaje("%s: %d %s", LEN("No se pudo enviar el correo"), c, de_utf8(error).c_str());
        return S_OK;
    }
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}
