// The document window's update from the parallel window.
#include "app/budget/Cpresupuesto.h"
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
    // The document must be in edit mode, and there must be a parallel window, before anything is
    // asked.
    if (!m_documento->modo_edicion)
        return error_mensaje("%s", LEN("La base de datos no está en edición"));
    if (!m_paralela)
        return error_mensaje("%s", LEN("No hay ventana paralela"));
    // Any answer other than 0 is taken as a "no" and returns 0 without an error.
    if (persona().mensaje(Ctipo_mensaje::pregunta, LEN("Actualiza con paralelo"),
                          LEN("Esta función actualiza los conceptos definidos en ventana Modos "
                              "Traslada·Filtros\ncon los del mismo tipo, clase y código que "
                              "existan en el paralelo")) != 0)
        return 0;
    Clistex informe;
    // A failure returns its code before any report is shown or any refresh is made.
    if (const int e =
            actualiza_con_paralelo(*m_documento, m_paralela->documento(), modos_traslado(), informe))
        return e;
    Clis texto{1};
    // Each report line gets a CRLF ending and is shown as one text.
    for (int i = 0; i < informe.numero(); ++i)
        (void)texto.agrega_texto(formatea("%s\r\n", informe.texto(i)));
    (void)persona().presenta_texto(texto);
    // The refresh with code 3 runs only after a successful update.
    actualiza(3);
    return 0;
}
