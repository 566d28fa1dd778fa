// Small helpers other windows use: the cells of the ERP link window's result grids, the
// one-concept form of the concept selection and the accept action of its dialog, and the
// row action of the report-parameter list of the report selection dialog. The document
// window's printing by mask is venDOC::imprime_informes. Window framework (Qt Widgets).
#pragma once
#include <cstdint>

class Cparametros_informe;
class Clistex;
class Ctabtip;
class Cventana;
class venDOC;
struct Ccelda;
struct Ccambio_celda;

/// A cell of the ERP grids 500 and 600 from the window's result lines ("ide|type|class|
/// ...|yyyymmdd|code|description"): column 1 the icon of the type and class (row height
/// 24), 2 the ide, 3 the date, 4 the code, 5 the description. A column the line has no
/// separators for gives no value. The result of the value's write, or 0.
int texto_celda_erp(const Clistex& lineas, const Ctabtip& tipos, std::int32_t rejilla, Ccelda& c);

/// One concept chosen by the concept selection on `texto` (`inicial`, when not 0, is
/// the starting list); 0 when the selection fails, is cancelled or leaves nothing.
std::int32_t elige_un_concepto(venDOC& ventana, const char* texto, int modo, std::int32_t inicial,
                               int crea, std::int32_t* salida);

/// A double click on the selection dialog's concept list accepts it (user command 1000).
/// -1.
int acepta_seleccion(Cventana& dialogo);

/// The row action of the report selection dialog's lists: list 400 remembers the row made
/// current (code -4) in `fila_informe`; an activation (code -1) of a row of list 500 flips
/// a yes/no parameter or asks for a number or a text, and writes it into the report's
/// program (a failure shown in the dialog). Always -1.
int edita_parametro_informe(Cventana& dialogo, Cparametros_informe& parametros,
                            std::int32_t& fila_informe, std::int32_t lista,
                            const Ccambio_celda& accion);
