// The document window's update from the parallel window and its mail.
#include <cstdlib>

#include "app/budget/Cpresupuesto.h"
#include "app/navigation/correo.h"
#include "app/shell/guiones/Cscriptapl.h"
#include "framework/core/utf8.h"
#include "framework/sys/Cini.h"
#include "framework/sys/caminos.h"
#include "framework/sys/regini.h"
#include "platform/mail/Cmapi.h"
#include "app/budget/traslada.h"
#include "app/navigation/paralelo.h"
#include "app/navigation/portapapeles.h"
#include "app/windows/venDOC.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"

int venDOC::actualiza_paralelo()
{
    if (!m_documento->modo_edicion)
        return error_mensaje("%s", LEN("La base de datos no está en edición"));
    if (!m_paralela)
        return error_mensaje("%s", LEN("No hay ventana paralela"));
    if (persona().mensaje(Ctipo_mensaje::pregunta, LEN("Actualiza con paralelo"),
                          LEN("Esta función actualiza los conceptos definidos en ventana Modos "
                              "Traslada·Filtros\ncon los del mismo tipo, clase y código que "
                              "existan en el paralelo")) != 0)
        return 0;
    Clistex informe;
    if (const int e =
            actualiza_con_paralelo(*m_documento, m_paralela->documento(), modos_traslado(), informe))
        return e;
    Clis texto{1};
    for (int i = 0; i < informe.numero(); ++i)
        (void)texto.agrega_texto(formatea("%s\r\n", informe.texto(i)));
    (void)persona().presenta_texto(texto);
    actualiza(3);
    return 0;
}

namespace
{

std::string ajuste_correo(const char* clave)
{
    const char* v = ini_programa().lee(clave, "");
    return a_utf8(v ? v : "");
}

} // namespace

int venDOC::envia_correo(int modo, const char* texto)
{
    Cespera_persona espera;
    Cpeticion_correo p;
    p.modo = modo < 0 ? m_modo_envio : modo;
    if (p.modo == CORREO_SELECCION || p.modo == CORREO_SELECCION_BCZ) {
        lee_seleccion();
        for (int i = 0; i < m_seleccion.numero(); ++i) {
            const std::int32_t pos = *m_seleccion.elemento<std::int32_t>(i);
            if (pos >= 0 && pos < m_lineas.numero())
                p.lineas.push_back(*m_lineas.elemento<std::int32_t>(pos));
        }
        p.conceptos = conceptos_seleccion();
    }
    if (p.modo == CORREO_PDF) {
        p.informe = texto ? texto : "";
        p.imprime = [this, &p](const std::string& pdf) {
            const char* programa = camino_informes(p.informe.c_str(), "xjs");
            if (!programa)
                return error_mensaje("%s (%s)", LEN("No se encuentra el informe"),
                                     p.informe.c_str());
            const std::string archivo = programa;
            Cscriptapl host(*m_documento, m_documento->archivo);
            host.archivo_salida = a_utf8(pdf);
            const std::string preludio = "var destino=2;\nvar raiz='';\nvar mascara='';\n"
                                         "var fecini=0;\nvar fecfin=0;\nvar pagpri=0;\n"
                                         "var pagult=0;\n";
            return host.ejecuta_informe(p.informe.c_str(), nullptr, preludio.c_str(), nullptr,
                                        archivo.c_str());
        };
    }
    std::string adjunto;
    if (const int e = adjunto_correo(*m_documento, p, modos_traslado(), adjunto))
        return e;
    // The SMTP password is never kept in the settings: it comes from the environment.
    const char* clave = std::getenv("CUBREL_SMTP_CLAVE");
    const Cconfig_correo config{ajuste_correo("correo_maildir"), ajuste_correo("correo_smtp"),
                                ajuste_correo("correo_usuario"), clave ? clave : "",
                                ajuste_correo("correo_remitente")};
    return envia_correo_proyecto(*m_documento, adjunto, config);
}
