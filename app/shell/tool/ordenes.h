// The verbs of cubrel-tool, one function each: the arguments after the verb (UTF-8, as
// the command line gives them), the output to `salida`, messages through the person.
// Each answers the exit status: 0, SALIDA_FALLO after a failure, SALIDA_USO for bad
// arguments. No Qt.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

class Cdocumento;
class Cparametrico;
class Cpresupuesto;

inline constexpr int SALIDA_FALLO = 1;
inline constexpr int SALIDA_USO = 2;

/// Opens the project `camino` (1252) for a verb. 0, or -1 after recording "No se puede abrir el
/// proyecto (camino): reason", also for a project whose version could not be made current:
/// such a project cannot be read, and a verb on it fails.
[[nodiscard]] int abre_proyecto_orden(Cdocumento& doc, const std::string& camino, int edicion,
                                      int exclusivo = 0);

/// recalc PROYECTO [--dump]: the recalculation command on the project, leaving automatic
/// calculation on; with --dump the concept table after it.
[[nodiscard]] int orden_recalc(int argc, char** argv, std::FILE* salida);

/// compacta PROYECTO: the project file compacted into a new file that replaces it only when
/// complete; the sizes before and after to the output.
[[nodiscard]] int orden_compacta(int argc, char** argv, std::FILE* salida);
/// comprueba PROYECTO: the structure check, its log in the temporary folder; the result text
/// (and the log's path when it is long) to the output.
[[nodiscard]] int orden_comprueba(int argc, char** argv, std::FILE* salida);
/// clases PROYECTO: the class check; every concept with a class its type lacks is reported
/// and given class 0.
[[nodiscard]] int orden_clases(int argc, char** argv, std::FILE* salida);
/// repara PROYECTO|CARPETA...: every project file named or in the folders checked and
/// repaired, one report line per file and one per result; 1 when any failed.
[[nodiscard]] int orden_repara(int argc, char** argv, std::FILE* salida);

/// paralelo PROYECTO PARALELO FILTRO...: the concepts of the filter lines ("type·class·mask")
/// updated from the parallel project; one report line per concept.
[[nodiscard]] int orden_paralelo(int argc, char** argv, std::FILE* salida);
/// expande PROYECTO ORIGEN FAMILIA: every component of the family's combinations in ORIGEN
/// brought into PROYECTO; the codes handled to the output.
[[nodiscard]] int orden_expande(int argc, char** argv, std::FILE* salida);

/// fase PROYECTO lista | crea [NOMBRE [AAAAMMDD]] | elimina N|todas | chequea | revision N:
/// the phases of the project listed (number, closing date, description), created,
/// deleted or checked, or the price revision coefficient's report in phase N.
[[nodiscard]] int orden_fase(int argc, char** argv, std::FILE* salida);

/// terminos PROYECTO indexa [--dic ARCHIVO] [--mascara M] [--modo N] [--fuentes N] |
/// desindexa [--mascara M] [--todos]: the automatic thesaurus indexing (the dictionary by
/// default the usual one of the data folder, mode and sources those stored in the project)
/// or its undoing; then the number of terms and of links by origin.
[[nodiscard]] int orden_terminos(int argc, char** argv, std::FILE* salida);

/// hoja PROYECTO [--res ARCHIVO]: the summary sheet of the current phase (or the template
/// file read in its place) calculated: a title line, then one line per sheet line with its
/// number, description, formula and amount.
[[nodiscard]] int orden_hoja(int argc, char** argv, std::FILE* salida);

/// medicion PROYECTO PADRE HIJO [--fase N] [--lee ARCHIVO]: the measurement lines of the
/// decomposition line from PADRE to HIJO (key texts) in the budget or phase N, first
/// replaced by the `~M` record of the file when given, shown as a `~M` record and a total.
/// medicion PROYECTO chequea: the measurement check of the project (budget and phases), its
/// findings to the output.
[[nodiscard]] int orden_medicion(int argc, char** argv, std::FILE* salida);
/// nuevos PROYECTO CODIGO [--tipo N] [--clase N] [--numero N] [--resumen TEXTO] [--fecha
/// AAAAMMDD] [--modelo CODIGO] [--cuelga PADRE] [--propone]: concepts with sequential codes
/// from CODIGO ("*": the proposal), one line per concept made (code and summary); with
/// --propone only the proposed code.
[[nodiscard]] int orden_nuevos(int argc, char** argv, std::FILE* salida);
/// ajusta PROYECTO tabla [--naturalezas] | total IMPORTE [--ambos] [--naturalezas] [--copia
/// ARCHIVO.quz] | seleccion PADRE HIJO IMPORTE | precio CONCEPTO PRECIO [--precios MASCARA]
/// [--rendimientos MASCARA] [--coste]: the budget adjustment table; its TOTAL fitted to an
/// amount and applied (with both factors on every group with --ambos; a compressed safety
/// copy first with --copia); the selection adjustment; the decomposition price adjustment
/// (its list of values, then written).
[[nodiscard]] int orden_ajusta(int argc, char** argv, std::FILE* salida);
/// param PROYECTO FAMILIA OPCIONES...: the derived concept of a family (a project, or a
/// FIEBDC-3 file read as it is) for one option per parameter (number, letter or label):
/// its code, summary, unit, price and priced decomposition.
[[nodiscard]] int orden_param(int argc, char** argv, std::FILE* salida);
/// bdc LIBRERIA CODIGO [OPCIONES...] [--precios ARCHIVO.bc3]: a family of a parametric
/// library loaded through the library client, for a derived code or one option per
/// parameter: its parameters, derived code, summary, unit, and price or decomposition
/// (priced against the concepts of the exchange file when given).
[[nodiscard]] int orden_bdc(int argc, char** argv, std::FILE* salida);
/// parametricos PROYECTO compila | chequea [MASCARA] [--no-chequeados] [--sin-precio] |
/// compara PARALELO [MASCARA] | informe [DLL] [CODIGOS...] | volcado [MASCARA] |
/// recalcula [MASCARA]: the library builder, the checks, the comparison with a parallel
/// project, the library report and dump, and the recalculation of derived concepts, each
/// printing its report.
[[nodiscard]] int orden_parametricos(int argc, char** argv, std::FILE* salida);

/// tesauro PROYECTO "PALABRAS" [--extendida] [--dic ARCHIVO]: the natural-language query of
/// the words (normalised by the thesaurus dictionary) with its SQL, its bound values and the
/// concepts found (code and summary).
[[nodiscard]] int orden_tesauro(int argc, char** argv, std::FILE* salida);

/// informe PROYECTO INFORME.xjs --destino pdf|txt|rtf|html --salida ARCHIVO: the report
/// script run on the project (opened read-only; `base` gives its database object) to the
/// file; needs no display. A build without the graphics layer (no CUBREL_INFORMES) answers
/// that reports are not available.
[[nodiscard]] int orden_informe(int argc, char** argv, std::FILE* salida);

/// script PROYECTO GUION.xjs [--edicion] [--salida ARCHIVO] [--respuesta TEXTO]...: the
/// script file run on the project (read-only unless --edicion) through the application's
/// script host; the value it hands back with RetVal goes to the output (UTF-8). Sub-reports
/// write to ARCHIVO; each answer line ("ventana|valor|texto") answers a question.
[[nodiscard]] int orden_script(int argc, char** argv, std::FILE* salida);
/// The absolute form of a path of the command line; the path itself when it cannot be made.
std::string absoluta_orden(const char* ruta);
/// The same in the program's text encoding.
std::string absoluta_orden_texto(const char* ruta);

/// The concept table as a tab-separated text (UTF-8), one line per concept sorted by its
/// key text, after a heading: key, type, class, price, the computed quantities, amounts
/// and number, and the price of every phase. 0 or the error.
[[nodiscard]] int vuelca_conceptos(Cpresupuesto& doc, std::string& texto);
/// A real as the dumps write it: at most six decimals, no trailing zeros, "0" for -0.
std::string real_volcado(double x);
/// The option of parameter `p` of a family given by its number (from 1), its letter or its
/// label (case ignored); 0 when none matches.
[[nodiscard]] int32_t opcion_de_texto(const Cparametrico& f, int p, const std::string& t);

/// import ARCHIVO --project PROYECTO [--log LOG]: the FIEBDC-3 file into a new project (an
/// existing one is refused) with the default transfer modes; the import information to the
/// output.
[[nodiscard]] int orden_import(int argc, char** argv, std::FILE* salida);
/// export PROYECTO ARCHIVO [--codes A,B] [--bcz]: the project as a FIEBDC-3 file with the
/// default transfer modes, leaving out the branches of the chapters named by --codes, or as a
/// BCZ archive; the path written to the output.
[[nodiscard]] int orden_export(int argc, char** argv, std::FILE* salida);
/// dump PROYECTO: the project's concepts, labels, decomposition lines, texts, label links,
/// terms and measurement lines as a sorted text without ides (UTF-8), to compare projects.
[[nodiscard]] int orden_dump(int argc, char** argv, std::FILE* salida);

/// The text of orden_dump for an open project. 0 or the error.
[[nodiscard]] int vuelca_proyecto(Cpresupuesto& doc, std::string& texto);

/// convierte mydas|fie1|epre ARCHIVO... [--out SALIDA] [--project PROYECTO]: the older-format
/// files converted into one FIEBDC-3 file (by default "defecto.bc3" of the temporary folder),
/// whose path goes to the output; with --project it is then imported into that new project
/// and the import information goes to the output.
[[nodiscard]] int orden_convierte(int argc, char** argv, std::FILE* salida);
/// xca PROYECTO ARCHIVO...: AllPlan take-off files appended as measurement lines to the
/// project; each file's name goes to the output once imported.
[[nodiscard]] int orden_xca(int argc, char** argv, std::FILE* salida);
/// bc4 exporta PROYECTO ARCHIVO | importa ARCHIVO: the budget written as a bc4 document, or
/// a bc4 document read into a new project beside it (its path to the output).
[[nodiscard]] int orden_bc4(int argc, char** argv, std::FILE* salida);
/// inx exporta PROYECTO ARCHIVO | importa PROYECTO ARCHIVO...: every table of the project
/// written as an INX file, or INX files read into an existing project (its messages to the
/// output).
[[nodiscard]] int orden_inx(int argc, char** argv, std::FILE* salida);

/// divide ARCHIVO TAMAÑO: the FIEBDC-3 file split at its records into the parts name1.ext,
/// name2.ext ... of at most TAMAÑO bytes (a longer record goes whole into a part of its own).
[[nodiscard]] int orden_divide(int argc, char** argv, std::FILE* salida);
/// une BASE: the numbered parts of BASE (or of the base of a part named) joined into BASE.
[[nodiscard]] int orden_une(int argc, char** argv, std::FILE* salida);

/// dibujo VERBO ENTRADA SALIDA [ARGUMENTOS]: one batch operation of the drawing engine on a
/// drawing file, the result saved and its statistics printed: orden NOMBRE [--capa C]
/// [--bloque B] [--texto T] [--punto X,Y]... [--zoom X1,Y1,X2,Y2] [--sel CAPA:G:D[:V]]...;
/// tema [TOLERANCIA]; envolvente ORIGEN DESTINO [TEXTO] | --variable NOMBRE; parte LIMITE;
/// empaqueta [equilibra|une|escala]; amapas NOMBRE; ortofoto (ENTRADA a world file)
/// [--trocea BxC]; imagen (SALIDA a picture) [OPCIONES].
[[nodiscard]] int orden_dibujo(int argc, char** argv, std::FILE* salida);
/// navega PROYECTO CAMINO [--respuesta TEXTO]... [--confia]: the list a navigation path
/// names (its kind, subject and rows: position, line or concept, key, quantity, summary);
/// the answers feed a search's prompts; --confia trusts the project's stored searches.
[[nodiscard]] int orden_navega(int argc, char** argv, std::FILE* salida);
/// busca PROYECTO [--tipo N] [--clase N] [--codigo T] [--resumen T] [--fecha T] [--precio T]
/// [--condicion CAMINO OPERADOR VALOR]... [--orden CAMINO [--desc]]... [--programada N]: the
/// query the search panel composes (or programmed search N of the searches file), then its
/// rows (code and summary, or line, parent and component) and their number.
[[nodiscard]] int orden_busca(int argc, char** argv, std::FILE* salida);
/// funde|sustituye PROYECTO ORIGEN DESTINO, duplica PROYECTO CONCEPTO NUEVO [PADRE],
/// recodifica PROYECTO CONCEPTO "[VIEJO] NUEVO", elimina PROYECTO CONCEPTO...,
/// descuelga PROYECTO PADRE HIJO, organiza PROYECTO MASCARA [CODIGO], ordena PROYECTO
/// [CAPITULO]: the concept operations on the project, `verbo` naming which.
[[nodiscard]] int orden_concepto(const char* verbo, int argc, char** argv, std::FILE* salida);

/// grafico importa PROYECTO ARCHIVO... [--concepto CODIGO] [--vinculo N] | exporta PROYECTO
/// MASCARA [--carpeta CARPETA] [--vincula] | previas PROYECTO [MASCARA] [--diapositivas|
/// --medias] | lista PROYECTO [MASCARA]: graphics imported, exported by code mask, their
/// previews rebuilt (a mask rebuilds those matching, none those without), or listed (code,
/// link mode, slide kind and size, medium-resolution bytes, description).
[[nodiscard]] int orden_grafico(int argc, char** argv, std::FILE* salida);
