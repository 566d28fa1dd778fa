/*
 * Holds the database schema of a document as constant tables and turns each table's description
 * into a field dictionary, then into an SQL table definition. diccionario_tabla builds a
 * dictionary in layers: first the fields and indexes the table class implies, then the generic
 * list, the own list and the own indexes, and for a project the project fields and project
 * indexes. Within these layers a later entry with the same name replaces an earlier one.
 * define_sql then reads a finished dictionary, drops fields reported as calculated and the index
 * on "ide" alone, and maps field kinds to stored kinds. tablas_esquema and busca_tabla_esquema
 * expose the table list, whose order is the build order and whose storage lasts for the whole run.
 */
#include "app/db/esquema.h"

#include "app/db/Cdeftabla.h"
#include "framework/core/colacion.h"

namespace
{

// Short names for the field kinds keep the rows below compact. campo_de reads each Ccampo row in
// this order: label, referenced table, field name, kind, parameter, attributes, domain. For text
// fields the parameter becomes the size that define_sql stores. The empty row {} ends every list,
// because pon_campos_def stops at the first null name.
constexpr uint16_t C2 = CAMPO_CORTO, C4 = CAMPO_ENTERO, C7 = CAMPO_REAL, C10 = CAMPO_TEXTO,
                   C11 = CAMPO_BINARIO, C12 = CAMPO_MEMO, CF = CAMPO_FECHA, CP = CAMPO_PRECIO,
                   CI = CAMPO_IMPORTE, CC = CAMPO_CANTIDAD, CB = CAMPO_BANDERA, CO = CAMPO_OPCION;

// Generic dictionaries.
const Ccampo D_RESUMEN[] = {
    {"Resumen", nullptr, "res", C12, 1, 0, nullptr},
    {"Código y Resumen", nullptr, "_codres", C12, 1, 0, nullptr},
    {},
};
// Generic list of the "rot" table: the two fields of D_RESUMEN plus "_tipcod". Generic fields are
// laid in before the table's own list, so an own row with the same name would replace one of them
// whole.
const Ccampo D_ROTULO_GEN[] = {
    {"Resumen", nullptr, "res", C12, 1, 0, nullptr},
    {"Tipo y Código", nullptr, "_tipcod", C12, 1, 0, nullptr},
    {"Código y Resumen", nullptr, "_codres", C12, 1, 0, nullptr},
    {},
};

// Attached tables.
const Ccampo D_CAB[] = {
    {"Tipo", nullptr, "tip", C2, 0, 0, nullptr},
    {"Valor", nullptr, "_val", C12, 0, 0, nullptr},
    {"Tipo de archivo", "rot", "_coetip", C4, 13, 0, nullptr},
    {"Tipo de obra", "rot", "_coeobr", C4, 14, 0, nullptr},
    {},
};
// Own fields of the "tex" relation. Its class already adds the required integer key field "rot".
// This row has the same name, so pon_campos_def replaces that descriptor whole, giving it a label
// and parameter 10. ATR_REQUERIDO survives only because the row repeats it.
const Ccampo D_TEX[] = {
    {"Pliego de condiciones", "rot", "rot", C4, 10, ATR_REQUERIDO, nullptr},
    {"Texto", nullptr, "tex", C12, 0, 0, nullptr},
    {"RTF", nullptr, "rtf", C11, 0, 0, nullptr},
    {"Ámbito de texto", "rot", "_amb", C4, 12, 0, nullptr},
    {"Texto", nullptr, "_tex", C12, 0, 0, nullptr},
    {"RTF", nullptr, "_rtf", C11, 0, 0, nullptr},
    {},
};
// The option field "tip" keeps its domain text exactly as written. campo_de copies that text into
// the descriptor, but define_sql carries no domain into the SQL definition.
const Ccampo D_VALTIP[] = {
    {"Tipo de valor", nullptr, "tip", CO, 0, 0,
     "|Lista|Entero|Fecha|Hora|Real,1|Real,2|Real,3|Real,4|Real,5|Real,6|Real,flotante|Texto"},
    {"Rango de medida", nullptr, "ran", C12, 1, 0, nullptr},
    {"Tipo de concepto", nullptr, "contip", C4, 0, 0, nullptr},
    {"Clase de concepto", nullptr, "concla", C4, 0, 0, nullptr},
    {},
};
const Ccampo D_VAL[] = {
    {"Valor·1", nullptr, "val1", C4, 0, 0, nullptr},
    {"Valor·2", nullptr, "val2", C12, 0, 0, nullptr},
    {"Valor", nullptr, "_val", C12, 0, 0, nullptr},
    {"Comentarios", nullptr, "_com", C12, 0, 0, nullptr},
    {},
};
// The "ter" table is of class codigo, which adds "cod" as a 16-character text. This row replaces
// that descriptor, so define_sql gives "cod" size 24.
const Ccampo D_TER[] = {
    {"Código", nullptr, "cod", C10, 24, 0, nullptr},
    {"Tipo de término", nullptr, "tertip", C2, 0, 0, nullptr},
    {},
};
// No row here names a referenced table, so pon_campos_def makes no index from these fields; I_TIP
// adds "indtip" instead.
const Ccampo D_RCT[] = {
    {"Tipo", nullptr, "tip", C2, 0, 0, nullptr},
    {},
};
// Shared by the "rct" and "rcr" relations. Their class gives them only "indide", "indide1ide2",
// "indide1" and "indide2", so "indtip" is appended rather than merged.
const Cindice I_TIP[] = {{"indtip", "tip", IND_REFERENCIA}, {}};
// "cod" widens the class's 16-character code to 64, which is the size define_sql then stores. The
// C11 rows get size 0 there, because only CAMPO_TEXTO keeps its parameter as a size.
const Ccampo D_GRA[] = {
    {"Código", nullptr, "cod", C10, 64, 0, nullptr},
    {"Vinculado", nullptr, "vin", C2, 0, 0, nullptr},
    {"Diapo", nullptr, "pul", C11, 0, 0, nullptr},
    {"Media", nullptr, "med", C11, 0, 0, nullptr},
    {"Imagen", nullptr, "ima", C11, 0, 0, nullptr},
    {"Tipo registro G o F", nullptr, "tipreg", C10, 8, 0, nullptr},
    {},
};
// The "rcg" relation has no own fields, only this index. It stays beside the "indpos" that
// campos_de_clase adds, since indexes are merged by name only.
const Cindice I_RCG[] = {{"indconpos", "con|pos", 0}, {}};
const Ccampo D_ROT[] = {
    {"Tipo", nullptr, "ico", C4, 0, 0, nullptr},
    {},
};
const Ccampo D_RCR[] = {
    {"Tipo", nullptr, "tip", C4, 0, 0, nullptr},
    {},
};
// "vall" and "_vall" differ in name and kind, so pon_campos_def keeps them as separate
// descriptors. Neither names a referenced table, so neither gets an index.
const Ccampo D_CONPAR[] = {
    {"Programa", nullptr, "pro", C12, 0, 0, nullptr},
    {"Válidos tipo", nullptr, "valt", C2, 0, 0, nullptr},
    {"Válidos calculados", nullptr, "vall", C11, 0, 0, nullptr},
    {"Válidos calculados", nullptr, "_vall", C12, 0, 0, nullptr},
    {"Derivados favoritos", nullptr, "fav", C12, 0, 0, nullptr},
    {},
};
// Each row that names a referenced table and whose name does not start with '_' gets its own index
// when first added. Here "cnt", "rotpre" and "rotest" yield "indcnt", "indrotpre" and "indrotest".
// "tip" names no table, so I_CAR supplies "indtip".
const Ccampo D_CAR[] = {
    {"Clase de carpeta", nullptr, "_cla", CO, 0, 0,
     "|Búsqueda SQL o JavaScript;sql|Programa JavaScript;xjs|Capítulo de presupuesto;pre"},
    {"Cabecera de lista de hijos", nullptr, "cab", C12, 1, 0, nullptr},
    {"Vista en modo diapositivas", nullptr, "dia", CB, 0, 0, nullptr},
    {"Doble altura de lista de hijos", nullptr, "dob", CB, 0, 0, nullptr},
    {"Actúa sobre el archivo paralelo", nullptr, "par", CB, 0, 0, nullptr},
    {"Tipo y clase asociada", nullptr, "tip", C4, 0, 0, nullptr},
    {"Comando asociado", nullptr, "tex", C12, 0, 0, nullptr},
    {"Contrato asociado", "rot", "cnt", C4, 1001, 0, nullptr},
    {"Presupuesto", "rot", "rotpre", C4, 1002, 0, nullptr},
    {"Estado", "rot", "rotest", C4, 1003, 0, nullptr},
    {"Peso actividad en obra", nullptr, "pesact", C7, 0, 0, nullptr},
    {},
};
// Laid in only for a project dictionary, after the own fields. Its "_cla" row replaces D_CAR's
// descriptor of that name whole, label and domain included.
const Ccampo P_CAR[] = {
    {"Clase de capítulo", nullptr, "_cla", CO, 0, 0,
     "|Búsqueda SQL;sql|Programa JavaScript;xjs|Capítulo neto;net|Capítulo actividad;act"},
    {},
};
const Cindice I_CAR[] = {{"indtip", "tip", IND_REFERENCIA}, {}};
const Ccampo D_VAR[] = {
    {"Categoría", "rot", "cat", C4, 2001, 0, nullptr},
    {},
};
// "cec" is new to the "var" dictionary and refers to "cec". A project dictionary therefore gains
// both the field and the index "indcec", which the plain dictionary lacks. D_VAR's and D_REF's
// "cat" rows each yield "indcat" in the same way.
const Ccampo P_VAR[] = {
    {"Clase de unidad", nullptr, "_cla", CO, 0, 0, "|Partida;uno|Auxiliar;una"},
    {"Centro de coste", "cec", "cec", C4, 0, 0, nullptr},
    {},
};
const Ccampo D_REF[] = {
    {"Categoría", "rot", "cat", C4, 3001, 0, nullptr},
    {"Archivo", nullptr, "arc", C12, 1, 0, nullptr},
    {"Parámetros", nullptr, "par", C12, 1, 0, nullptr},
    {},
};

// Concept, decomposition and phase tables.
const Ccampo D_CON[] = {
    {"Tipo", nullptr, "tip", C2, 0, ATR_REQUERIDO, nullptr},
    {"Clase", nullptr, "cla", C2, 0, 0, nullptr},
    {"Código", nullptr, "cod", C10, 20, ATR_CODIGO, nullptr},
    {"Icono", nullptr, "ico", C4, 0, 0, nullptr},
    {"Unidad de medida", "rot", "uni", C4, 1, 0, nullptr},
    {"Resumen", nullptr, "res", C12, 1, 0, nullptr},
    {"Descripción", nullptr, "tex", C12, 0, 0, nullptr},
    {"Fecha", nullptr, "fec", CF, 0, 0, nullptr},
    {"Precio", nullptr, "pre", CP, 0, 0, nullptr},
    {"Nivel", nullptr, "niv", C2, 0, 0, nullptr},
    {"Fecha de bloqueo", nullptr, "blo", CF, 0, 0, nullptr},
    {"Excluir coeficientes", nullptr, "exccoe", C4, 0, 0, nullptr},
    {"Unidad", nullptr, "_uni", C12, 1, 0, nullptr},
    {"Descripción", nullptr, "_tex", C12, 0, 0, nullptr},
    {"Tipo y Código", nullptr, "_tipcod", C12, 1, 0, nullptr},
    {"Código y Resumen", nullptr, "_codres", C12, 1, 0, nullptr},
    {"Formato color", nullptr, "format", C10, 24, 0, nullptr},
    {"Código parametrico padre", nullptr, "codpar", C10, 20, 0, nullptr},
    {"P.Ámbitos", nullptr, "amb", C12, 1, 0, nullptr},
    {"P.Ámbitos BC3", nullptr, "bc3amb", C12, 1, 0, nullptr},
    {"Nº.Unidad", nullptr, "num", C12, 1, 0, nullptr},
    {"Precio BC3", nullptr, "bc3pre", CP, 0, 0, nullptr},
    {"Coste", nullptr, "_cos", CP, 0, 0, nullptr},
    {"P.Proyecto", nullptr, "_pre0", CP, 0, 0, nullptr},
    {"Precio", nullptr, "_pref", C12, 1, 0, nullptr},
    {"Nº.Unidad", nullptr, "_num", C12, 1, 0, nullptr},
    {"C.Calculada", nullptr, "_can", CC, 0, 0, nullptr},
    {"C.Acumulada ", nullptr, "_acu", CC, 0, 0, nullptr},
    {"I.Calculado", nullptr, "_impcan", CI, 0, 0, nullptr},
    {"I.Acumulado", nullptr, "_impacu", CI, 0, 0, nullptr},
    {},
};
// Appended after the class indexes and after "induni", which D_CON's "uni" row produces, because
// none of these names is already present.
const Cindice I_CON[] = {
    {"indcla", "cla", IND_REFERENCIA},
    {"indfec", "fec", IND_REFERENCIA},
    {"indniv", "niv", IND_REFERENCIA},
    {},
};
// Present only in the project dictionary: a non-unique "indcod" on "cod", beside the class's
// unique "indtipclacod".
const Cindice IP_CON[] = {{"indcod", "cod", 0}, {}};
// None of these rows names a referenced table, so the "rcc" relation gets no index beyond those of
// its class.
const Ccampo D_RCC[] = {
    {"Factor", nullptr, "fac", C7, 0, 0, nullptr},
    {"Cantidad", nullptr, "can", C7, 0, 0, nullptr},
    {"Cantidad", nullptr, "_can", C7, 0, 0, nullptr},
    {"Cantidad", nullptr, "_bc3can", C7, 0, 0, nullptr},
    {"Importe", nullptr, "_imp", CI, 0, 0, nullptr},
    {"Importe BC3", nullptr, "_bc3imp", CI, 0, 0, nullptr},
    {"Cantidad", nullptr, "_canf", C12, 1, 0, nullptr},
    {"Precio", nullptr, "pre", CP, 0, 0, nullptr},
    {"P.Ámbitos", nullptr, "amb", C12, 1, 0, nullptr},
    {"Nº.Actividad", nullptr, "num", C12, 1, 0, nullptr},
    {"Medición", nullptr, "med", C11, 0, 0, nullptr},
    {"Terminada", nullptr, "ter", C4, 0, 0, nullptr},
    {"Marca seguimiento", nullptr, "mrc", C4, 0, 0, nullptr},
    {"Medición BC3", nullptr, "bc3can", CC, 0, 0, nullptr},
    {"Indirectos", nullptr, "_ind", CP, 0, 0, nullptr},
    {"Precio", nullptr, "_pre", CP, 0, 0, nullptr},
    {"Precio BC3", nullptr, "_bc3pre", CP, 0, 0, nullptr},
    {"Desglose", nullptr, "_med", C4, 0, 0, nullptr},
    {"C.Parcial", nullptr, "_can2", CC, 0, 0, nullptr},
    {"I.Parcial", nullptr, "_imp2", CI, 0, 0, nullptr},
    {"C.Proyecto", nullptr, "_can0", CC, 0, 0, nullptr},
    {"P.Proyecto", nullptr, "_pre0", CP, 0, 0, nullptr},
    {"I.Proyecto", nullptr, "_imp0", CI, 0, 0, nullptr},
    {"Precio", nullptr, "_pref", C12, 1, 0, nullptr},
    {"C.Parcial", nullptr, "_can2f", C12, 1, 0, nullptr},
    {"Nº.Actividad", nullptr, "_num", C12, 1, 0, nullptr},
    {"R.Acumulado", nullptr, "_canacu", CC, 0, 0, nullptr},
    {"I.Acumulado", nullptr, "_impacu", CI, 0, 0, nullptr},
    {"Realizado·%", nullptr, "_porrea", C7, 0, 0, nullptr},
    {"Pendiente·%", nullptr, "_porpen", C7, 0, 0, nullptr},
    {"C.Pendiente", nullptr, "_canpen", CC, 0, 0, nullptr},
    {"I.Pendiente", nullptr, "_imppen", CI, 0, 0, nullptr},
    {"C.Tendencia", nullptr, "_cant", CC, 0, 0, nullptr},
    {"I.Tendencia", nullptr, "_impt", CI, 0, 0, nullptr},
    {"C.Pendiente.T", nullptr, "_cantp", CC, 0, 0, nullptr},
    {},
};
const Ccampo D_FASCON[] = {
    {"Precio", nullptr, "pre", CP, 0, 0, nullptr},
    {"P.Ámbitos", nullptr, "amb", C12, 0, 0, nullptr},
    {"Precio BC3", nullptr, "bc3pre", CP, 0, 0, nullptr},
    {},
};
const Ccampo D_FASRCC[] = {
    {"Precio", nullptr, "pre", CP, 0, 0, nullptr},
    {"Ámbitos", nullptr, "amb", C12, 0, 0, nullptr},
    {"Cantidad", nullptr, "can", C7, 0, 0, nullptr},
    {"Factor", nullptr, "fac", C7, 0, 0, nullptr},
    {"Medición", nullptr, "med", C11, 0, 0, nullptr},
    {"Tendencia", nullptr, "canten", C7, 0, 0, nullptr},
    {"Medición BC3", nullptr, "bc3can", CC, 0, 0, nullptr},
    {},
};

// Works-control tables.
const Ccampo D_FAS[] = {
    {"Fecha final de la fase", nullptr, "fec", CF, 0, 0, nullptr},
    {"Coeficiente de actualización", nullptr, "cac", C7, 0, 0, nullptr},
    {"Hoja resumen", nullptr, "hof", C12, 0, 0, nullptr},
    {"Hoja resumen", nullptr, "_hof", C12, 0, 0, nullptr},
    {"Fecha presentación", nullptr, "fecpre", CF, 0, 0, nullptr},
    {"Fecha aprobación dirección", nullptr, "fecdir", CF, 0, 0, nullptr},
    {"Fecha aprobación propiedad", nullptr, "fecpro", CF, 0, 0, nullptr},
    {"Fecha de factura", nullptr, "fecfac", CF, 0, 0, nullptr},
    {},
};
// "ent" refers to "ent" and gets "indent". The CB flags and C7 rates name no table, so they add no
// index.
const Ccampo D_CNT[] = {
    {"Clase de contrato", nullptr, "_cla", CO, 0, 0,
     "|Compra de recursos;com|Venta de recursos;ven"},
    {"Entidad", "ent", "ent", C4, 0, 0, nullptr},
    {"Documentos solo con recursos contratados", nullptr, "docsol", CB, 0, 0, nullptr},
    {"Documentos impresos a origen", nullptr, "docori", CB, 0, 0, nullptr},
    {"Aplicar precios de contrato a partes de trabajo", nullptr, "docaplpat", CB, 0, 0, nullptr},
    {"Aplicar precios de contrato a movimientos entre centros de coste", nullptr, "docaplmov", CB,
     0, 0, nullptr},
    {"% Gastos Generales·(13-17)", nullptr, "coegg", C7, 0, 0, nullptr},
    {"% Beneficio industrial·(6)", nullptr, "coebi", C7, 0, 0, nullptr},
    {"% Baja de adjudicación", nullptr, "coead", C7, 0, 0, nullptr},
    {"% Retención de garantía", nullptr, "coeret", C7, 0, 0, nullptr},
    {"% IVA·(16)", nullptr, "coeiva", C7, 0, 0, nullptr},
    {"Divisa. Código", nullptr, "moncod", C12, 1, 0, nullptr},
    {"Divisa. Cambio", nullptr, "monfac", C7, 0, 0, nullptr},
    {"Su referencia", nullptr, "ref", C12, 1, 0, nullptr},
    {"Fecha de oferta", nullptr, "fecofe", CF, 0, 0, nullptr},
    {"Fecha de adjudicación", nullptr, "fecadj", CF, 0, 0, nullptr},
    {"Fecha de revisión", nullptr, "fecrev", CF, 0, 0, nullptr},
    {"Fecha de recepción inicial", nullptr, "fecini", CF, 0, 0, nullptr},
    {"Fecha de recepción provisional", nullptr, "fecpro", CF, 0, 0, nullptr},
    {"Fecha de recepción definitiva", nullptr, "fecdef", CF, 0, 0, nullptr},
    {},
};
// "cnt", "ent", "est", "pag" and "env" each get an index of their own. "_ent" also refers to
// "ent", but its name starts with '_', so it gets none.
const Ccampo D_DOC[] = {
    {"Clase de documento", nullptr, "_cla", CO, 0, 0,
     "|Solicitud de oferta;sol|Oferta recibida;ofe|Pedido emitido;ped|Albarán recibido;alb"
     "|Factura recibida;fac|Oferta enviada;ofev|Pedido recibido;pedv|Albarán enviado;albv"
     "|Factura enviada;facv|Movimiento entre centros de coste;mov|Parte de trabajo;pat"},
    {"Contrato", "cnt", "cnt", C4, 0, 0, nullptr},
    {"Entidad", "ent", "ent", C4, 0, 0, nullptr},
    {"Entidad", "ent", "_ent", C4, 0, 0, nullptr},
    {"Observaciones", nullptr, "obs", C12, 0, 0, nullptr},
    {"Incidencias", nullptr, "inc", C12, 0, 0, nullptr},
    {"Divisa. Código", nullptr, "moncod", C12, 1, 0, nullptr},
    {"Divisa. Cambio", nullptr, "monfac", C7, 0, 0, nullptr},
    {"Estado", "rot", "est", C4, 9001, 0, nullptr},
    {"Forma de Pago", "rot", "pag", C4, 9002, 0, nullptr},
    {"Forma de Envío", "rot", "env", C4, 9003, 0, nullptr},
    {"Su referencia", nullptr, "ref", C12, 1, 0, nullptr},
    {"Fecha registro", nullptr, "fecreg", CF, 0, 0, nullptr},
    {"Fecha conformidad", nullptr, "feccnf", CF, 0, 0, nullptr},
    {"Fecha contabilización", nullptr, "feccnt", CF, 0, 0, nullptr},
    {"Fecha vencimiento", nullptr, "fecven", CF, 0, 0, nullptr},
    {},
};
// "_poe" is the only row here with nonzero attributes (2). If its descriptor is stored, define_sql
// copies the low 16 bits of those attributes into its flags.
const Ccampo D_DOCLIN[] = {
    {"Descripción", nullptr, "tex", C12, 0, 0, nullptr},
    {"Cantidad", nullptr, "can", C7, 0, 0, nullptr},
    {"Plazo entrega (d)", nullptr, "pla", C4, 0, 0, nullptr},
    {"Precio", nullptr, "pre", CP, 0, 0, nullptr},
    {"Descuento", nullptr, "dsc", C7, 0, 0, nullptr},
    {"CEC origen", "cec", "cecori", C4, 0, 0, nullptr},
    {"CEC destino", "cec", "cecdes", C4, 0, 0, nullptr},
    {"Persona o equipo", "con", "poe", C4, 0, 0, nullptr},
    {"Fecha entrega", nullptr, "_pla", CF, 0, 0, nullptr},
    {"P.Divisa", nullptr, "_monpre", C7, 0, 0, nullptr},
    {"Neto", nullptr, "_net", CI, 0, 0, nullptr},
    {"Importe", nullptr, "_imp", CI, 0, 0, nullptr},
    {"Persona, equipo o recurso", "con", "_poe", C4, 0, 2, nullptr},
    {"C.Origen", nullptr, "_canori", C7, 0, 0, nullptr},
    {"C.Contratada", nullptr, "_cancnt", C7, 0, 0, nullptr},
    {"Precio divisa", nullptr, "premon", C7, 0, 0, nullptr},
    {},
};
// Of these rows, only "banide" names a referenced table, so it alone yields an index, "indbanide".
const Ccampo D_BAN[] = {
    {"Entidad bancaria", "rot", "banide", C4, 40, 0, nullptr},
    {"Código sucursal", nullptr, "bansuc", C12, 1, 0, nullptr},
    {"Dirección sucursal", nullptr, "bandir", C12, 2, 0, nullptr},
    {"Nº Cuenta", nullptr, "bancue", C12, 1, 0, nullptr},
    {"Nº Control", nullptr, "_banctl", C12, 1, 0, nullptr},
    {"C.C.C.", nullptr, "_banccc", C12, 1, 0, nullptr},
    {},
};
// "conide", "claide" and "docide" get indexes of their own. "fec" names no table, so I_BANLIN adds
// "indfec" for it.
const Ccampo D_BANLIN[] = {
    {"Fecha", nullptr, "fec", CF, 0, 0, nullptr},
    {"Fecha valor", nullptr, "fecval", CF, 0, 0, nullptr},
    {"Concepto banco", "rot", "conide", C4, 11002, 0, nullptr},
    {"Clasificación", "rot", "claide", C4, 11003, 0, nullptr},
    {"Comentarios", nullptr, "com", C12, 0, 0, nullptr},
    {"Importe", nullptr, "imp", CI, 0, 0, nullptr},
    {"Documento", "doc", "docide", C4, 0, 0, nullptr},
    {"Saldo", nullptr, "_sal", CI, 0, 0, nullptr},
    {},
};
const Cindice I_BANLIN[] = {{"indfec", "fec", 0}, {}};
// The three address groups repeat one pattern with suffixes 2 and 3, so every locality and
// province field ("dirloc", "dirpro2", "dirloc3", and so on) gets its own index. "_fam" refers to
// "rcr" but starts with '_', so it gets none.
const Ccampo D_ENT[] = {
    {"Clase de entidad", nullptr, "_cla", CO, 0, 0,
     "|Fabricante;fab|Distribuidor;dis|Representante;rep|Proveedor;prv|Cliente;cli"
     "|Propietario;prp|Tenente;ten"},
    {"Familias de recursos", "rcr", "_fam", C4, 7002, 0, nullptr},
    {"Otros nombres", nullptr, "nom", C12, 1, 0, nullptr},
    {"Personas de contacto", nullptr, "per", C12, 0, 0, nullptr},
    {"NIF", nullptr, "cif", C12, 1, 0, nullptr},
    {"Teléfono/s", nullptr, "tel", C12, 1, 0, nullptr},
    {"Fax/es", nullptr, "fax", C12, 1, 0, nullptr},
    {"Correo electrónico", nullptr, "ele", C12, 1, 0, nullptr},
    {"Página WEB", nullptr, "web", C12, 1, 0, nullptr},
    {"Observaciones", nullptr, "obs", C12, 0, 0, nullptr},
    {"Dirección comercial", nullptr, "dir", C12, 0, 0, nullptr},
    {"Localidad comercial", "rot", "dirloc", C4, 30, 0, nullptr},
    {"Provincia comercial", "rot", "dirpro", C4, 33, 0, nullptr},
    {"Dirección comercial", nullptr, "_dir", C12, 0, 0, nullptr},
    {"Clasificación de entidad", "rot", "rotcla", C4, 5002, 0, nullptr},
    {"Dirección fiscal", nullptr, "dir2", C12, 0, 0, nullptr},
    {"Localidad fiscal", "rot", "dirloc2", C4, 30, 0, nullptr},
    {"Provincia fiscal", "rot", "dirpro2", C4, 33, 0, nullptr},
    {"Dirección fiscal", nullptr, "_dir2", C12, 0, 0, nullptr},
    {"Dirección envío", nullptr, "dir3", C12, 0, 0, nullptr},
    {"Localidad envío", "rot", "dirloc3", C4, 30, 0, nullptr},
    {"Provincia envío", "rot", "dirpro3", C4, 33, 0, nullptr},
    {"Dirección envío", nullptr, "_dir3", C12, 0, 0, nullptr},
    {"Forma de Pago", "rot", "pag", C4, 9002, 0, nullptr},
    {"Forma de Envío", "rot", "env", C4, 9003, 0, nullptr},
    {"I.V.A.·(%)", nullptr, "iva", C7, 0, 0, nullptr},
    {"Recargo Equivalencia·(%)", nullptr, "req", C7, 0, 0, nullptr},
    {"Cuenta contable", "rot", "cue", C4, 5001, 0, nullptr},
    {"Entidad bancaria", "rot", "banide", C4, 40, 0, nullptr},
    {"Código sucursal", nullptr, "bansuc", C12, 1, 0, nullptr},
    {"Dirección sucursal", nullptr, "bandir", C12, 2, 0, nullptr},
    {"Nº Cuenta", nullptr, "bancue", C12, 1, 0, nullptr},
    {"Nº Control", nullptr, "_banctl", C12, 1, 0, nullptr},
    {"C.C.C.", nullptr, "_banccc", C12, 1, 0, nullptr},
    {},
};
// "nat", "fam" and "cue" refer to "rot" and yield indexes. The two option rows name no table, so
// they yield none.
const Ccampo D_REC[] = {
    {"Clase del recurso", nullptr, "_cla", CO, 0, 0,
     "|Mano de Obra;mdo|Maquinaria;maq|Material;mat|Medio auxiliar;mau|Subcontrata;sub"},
    {"Subclase del material", nullptr, "sub", CO, 0, 0,
     "|Cemento (C)|Cerámica (Cr)|Maderas (M)|Siderúrgicos (S)|Energía (E)|Cobre (Cu)"
     "|Aluminio (Al)|Ligantes (L)"},
    {"Naturaleza (organización)", "rot", "nat", C4, 7001, 0, nullptr},
    {"Familia (entidades)", "rot", "fam", C4, 7002, 0, nullptr},
    {"Código de compra", "rot", "cue", C4, 7003, 0, nullptr},
    {"Plazo entrega (d)", nullptr, "pla", C4, 0, 0, nullptr},
    {"I.V.A.·(%)", nullptr, "iva", C7, 0, 0, nullptr},
    {},
};
// "uni" refers to the "cec" table itself. Like "ana" and "anacon", it gets an index of its own.
const Ccampo D_CEC[] = {
    {"Clase de centro de coste", nullptr, "_cla", CO, 0, 0,
     "|Almacén de materiales;ama|Cuenta de amortización;cup|Unidad de imputación;uni"
     "|Centro de producción;cep"},
    {"Cuenta analítica", "rot", "ana", C4, 6001, 0, nullptr},
    {"Cuenta analítica contrapartida", "rot", "anacon", C4, 6001, 0, nullptr},
    {"CEC de la amortización", "cec", "uni", C4, 0, 0, nullptr},
    {"Nº fases de amortización", nullptr, "per", C4, 0, 0, nullptr},
    {"Coeficiente sobre parcial fase", nullptr, "coe", C7, 0, 0, nullptr},
    {},
};
const Ccampo D_PER[] = {
    {"Especialidad", "rec", "rec", C4, 1, 0, nullptr},
    {"DNI", nullptr, "dni", C12, 1, 0, nullptr},
    {"Dirección", nullptr, "dir", C12, 2, 0, nullptr},
    {"Localidad", "rot", "dirloc", C4, 30, 0, nullptr},
    {"Provincia", "rot", "dirpro", C4, 33, 0, nullptr},
    {"Teléfono(s)", nullptr, "tel", C12, 1, 0, nullptr},
    {},
};
const Ccampo D_EQU[] = {
    {"Forma de adquisición", "rot", "adqide", C4, 25001, 0, nullptr},
    {"Procedencia", "rot", "prcide", C4, 25002, 0, nullptr},
    {"Proveedor", "rot", "prvide", C4, 25003, 0, nullptr},
    {"Marca", "rot", "maride", C4, 25004, 0, nullptr},
    {"Modelo", nullptr, "mod", C12, 1, 0, nullptr},
    {"Nº Serie", nullptr, "ser", C12, 1, 0, nullptr},
    {"Maquinaria", "rec", "rec", C4, 2, 0, nullptr},
    {},
};
const Ccampo D_TUR[] = {
    {"Horario", nullptr, "hor", C12, 0, 0, nullptr},
    {},
};
const Ccampo D_CONTUR[] = {
    {"Fecha Incial", nullptr, "ini", CF, 0, 0, nullptr},
    {"Fecha Final", nullptr, "fin", CF, 0, 0, nullptr},
    {"Comentario", nullptr, "com", C12, 1, 0, nullptr},
    {},
};
// "rcc" carries a condition text in its domain slot. campo_de copies it like any other domain.
const Ccampo D_TAR[] = {
    {"Fecha inicial", nullptr, "ini", CF, 0, 0, nullptr},
    {"Fecha final", nullptr, "fin", CF, 0, 0, nullptr},
    {"Actividad", "rcc", "rcc", C4, 0, 0, "ide in (select ide from con where tip=2 and cla=1)"},
    {"% Peso de los recursos", nullptr, "pes", C7, 0, 0, nullptr},
    {},
};
const Ccampo D_TARPRE[] = {
    {"Precedencia", nullptr, "pre", CO, 0, 0,
     "Final-Principio|Final-Final|Principio-Principio|Principio-Final"},
    {"Desplazamiento (d)", nullptr, "pla", C4, 0, 0, nullptr},
    {},
};

// Typed null pointers that stand for an absent list. pon_campos_def and pon_indices_def test the
// list pointer before reading it, so a slot holding one of these adds nothing.
constexpr const Ccampo* NADA = nullptr;
constexpr const Cindice* NINGUNO = nullptr;

using CT = Clase_tabla;

// Build order of the document: the attached tables, then the concept, decomposition and
// phase tables, then the works-control tables.
const Ctabla_esq TABLAS[] = {
    {{"Cabecera", nullptr, "cab", "cod", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
     CT::codigo,
     DOC_AUXILIAR,
     -1,
     false,
     D_RESUMEN,
     D_CAB,
     NINGUNO,
     NADA,
     NINGUNO,
     nullptr},
    {{"Relación concepto - pliego", nullptr, "tex", "con", "rot", "con", "rot", nullptr, nullptr,
      nullptr},
     CT::relcon,
     DOC_RELACION_CONCEPTO,
     -1,
     true,
     NADA,
     D_TEX,
     NINGUNO,
     NADA,
     NINGUNO,
     nullptr},
    {{"Tipo de valores", nullptr, "valtip", "cod", nullptr, nullptr, nullptr, "pos", nullptr,
      nullptr},
     CT::codigo,
     DOC_AUXILIAR,
     -1,
     false,
     D_RESUMEN,
     D_VALTIP,
     NINGUNO,
     NADA,
     NINGUNO,
     nullptr},
    {{"Relación concepto - tipo de valor", nullptr, "val", "con", "tip", "con", "valtip", nullptr,
      nullptr, nullptr},
     CT::relcon,
     DOC_RELACION_CONCEPTO,
     -1,
     true,
     NADA,
     D_VAL,
     NINGUNO,
     NADA,
     NINGUNO,
     nullptr},
    {{"Término clave", nullptr, "ter", "cod", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
     CT::codigo,
     DOC_AUXILIAR,
     -1,
     false,
     D_RESUMEN,
     D_TER,
     NINGUNO,
     NADA,
     NINGUNO,
     nullptr},
    {{"Relación concepto - término", nullptr, "rct", "con", "ter", "con", "ter", nullptr, nullptr,
      nullptr},
     CT::relcon,
     DOC_RELACION_CONCEPTO,
     -1,
     true,
     NADA,
     D_RCT,
     I_TIP,
     NADA,
     NINGUNO,
     nullptr},
    {{"Gráfico", nullptr, "gra", "cod", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
     CT::codigo,
     DOC_AUXILIAR,
     -1,
     false,
     D_RESUMEN,
     D_GRA,
     NINGUNO,
     NADA,
     NINGUNO,
     nullptr},
    {{"Relación concepto - gráfico", nullptr, "rcg", "con", "gra", "con", "gra", "pos", "con",
      nullptr},
     CT::relcon,
     DOC_RELACION_CONCEPTO,
     -1,
     true,
     NADA,
     NADA,
     I_RCG,
     NADA,
     NINGUNO,
     nullptr},
    {{"Rótulo", nullptr, "rot", "cod", "tip", nullptr, nullptr, nullptr, nullptr, nullptr},
     CT::tipcod,
     DOC_AUXILIAR,
     -1,
     false,
     D_ROTULO_GEN,
     D_ROT,
     NINGUNO,
     NADA,
     NINGUNO,
     nullptr},
    {{"Relación concepto - rótulo", nullptr, "rcr", "con", "rot", "con", "rot", nullptr, nullptr,
      nullptr},
     CT::relcon,
     DOC_RELACION_CONCEPTO,
     -1,
     true,
     NADA,
     D_RCR,
     I_TIP,
     NADA,
     NINGUNO,
     nullptr},
    {{"Paramétrico", "con", "conpar", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
      nullptr},
     CT::extension,
     DOC_ENTIDAD,
     0,
     false,
     NADA,
     D_CONPAR,
     NINGUNO,
     NADA,
     NINGUNO,
     nullptr},
    {{"Carpeta", "con", "car", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
     CT::extension,
     DOC_ENTIDAD,
     1,
     false,
     NADA,
     D_CAR,
     I_CAR,
     P_CAR,
     NINGUNO,
     "Capítulo"},
    {{"Varios", "con", "var", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
     CT::extension,
     DOC_ENTIDAD,
     2,
     false,
     NADA,
     D_VAR,
     NINGUNO,
     P_VAR,
     NINGUNO,
     "Elemento constructivo"},
    {{"Referencia", "con", "ref", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
     CT::extension,
     DOC_ENTIDAD,
     3,
     false,
     NADA,
     D_REF,
     NINGUNO,
     NADA,
     NINGUNO,
     nullptr},
    {{"Concepto", nullptr, "con", "cod", "tip", nullptr, nullptr, nullptr, nullptr, "cla"},
     CT::tipcla,
     DOC_CONCEPTO,
     -1,
     false,
     NADA,
     D_CON,
     I_CON,
     NADA,
     IP_CON,
     nullptr},
    {{"Relación concepto - concepto", nullptr, "rcc", "com", "des", "con", "con", "pos", "com",
      nullptr},
     CT::rellin,
     DOC_LINEAS,
     -1,
     false,
     NADA,
     D_RCC,
     NINGUNO,
     NADA,
     NINGUNO,
     nullptr},
    {{"Relación entre conceptos", nullptr, "rel", "com", "des", "con", "con", "pos", "com",
      nullptr},
     CT::rellin,
     DOC_LINEAS,
     -1,
     false,
     NADA,
     NADA,
     NINGUNO,
     NADA,
     NINGUNO,
     nullptr},
    {{"Ámbito de precios", nullptr, "amb", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
      nullptr},
     CT::simple,
     DOC_AUXILIAR,
     -1,
     false,
     D_RESUMEN,
     NADA,
     NINGUNO,
     NADA,
     NINGUNO,
     nullptr},
    {{"Fase de obra", nullptr, "fas", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
      nullptr},
     CT::simple,
     DOC_AUXILIAR,
     -1,
     false,
     D_RESUMEN,
     D_FAS,
     NINGUNO,
     NADA,
     NINGUNO,
     nullptr},
    {{"Concepto de fase", nullptr, "fascon", "con", "fas", "con", "fas", nullptr, nullptr, nullptr},
     CT::relacion,
     0,
     -1,
     true,
     NADA,
     D_FASCON,
     NINGUNO,
     NADA,
     NINGUNO,
     nullptr},
    {{"Relación de fase", nullptr, "fasrcc", "rcc", "fas", "rcc", "fas", nullptr, nullptr, nullptr},
     CT::relacion,
     0,
     -1,
     true,
     NADA,
     D_FASRCC,
     NINGUNO,
     NADA,
     NINGUNO,
     nullptr},
    {{"Contrato", "con", "cnt", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
     CT::extension,
     DOC_ENTIDAD,
     8,
     false,
     NADA,
     D_CNT,
     NINGUNO,
     NADA,
     NINGUNO,
     nullptr},
    {{"Documento", "con", "doc", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
     CT::extension,
     DOC_ENTIDAD,
     9,
     false,
     NADA,
     D_DOC,
     NINGUNO,
     NADA,
     NINGUNO,
     nullptr},
    {{"Documento. Línea", nullptr, "doclin", "com", "des", "con", "con", "pos", "com", nullptr},
     CT::rellin,
     DOC_LINEAS,
     -1,
     false,
     NADA,
     D_DOCLIN,
     NINGUNO,
     NADA,
     NINGUNO,
     nullptr},
    {{"Banco", "con", "ban", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
     CT::extension,
     DOC_ENTIDAD,
     11,
     false,
     NADA,
     D_BAN,
     NINGUNO,
     NADA,
     NINGUNO,
     nullptr},
    {{"Banco. Línea", nullptr, "banlin", "ban", nullptr, "ban", nullptr, nullptr, nullptr, nullptr},
     CT::lineas,
     0,
     -1,
     false,
     NADA,
     D_BANLIN,
     I_BANLIN,
     NADA,
     NINGUNO,
     nullptr},
    {{"Entidad", "con", "ent", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
     CT::extension,
     DOC_ENTIDAD,
     5,
     false,
     NADA,
     D_ENT,
     NINGUNO,
     NADA,
     NINGUNO,
     nullptr},
    {{"Recurso", "con", "rec", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
     CT::extension,
     DOC_ENTIDAD,
     7,
     false,
     NADA,
     D_REC,
     NINGUNO,
     NADA,
     NINGUNO,
     nullptr},
    {{"Centro de coste", "con", "cec", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
      nullptr},
     CT::extension,
     DOC_ENTIDAD,
     6,
     false,
     NADA,
     D_CEC,
     NINGUNO,
     NADA,
     NINGUNO,
     nullptr},
    {{"Persona", "con", "per", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
     CT::extension,
     DOC_ENTIDAD,
     20,
     false,
     NADA,
     D_PER,
     NINGUNO,
     NADA,
     NINGUNO,
     nullptr},
    {{"Equipo", "con", "equ", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
     CT::extension,
     DOC_ENTIDAD,
     25,
     false,
     NADA,
     D_EQU,
     NINGUNO,
     NADA,
     NINGUNO,
     nullptr},
    {{"Turno", "con", "tur", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
     CT::extension,
     DOC_ENTIDAD,
     41,
     false,
     NADA,
     D_TUR,
     NINGUNO,
     NADA,
     NINGUNO,
     nullptr},
    {{"Concepto. Turno", nullptr, "contur", "con", "tur", "con", "tur", "pos", "con", nullptr},
     CT::relacion,
     0,
     -1,
     false,
     NADA,
     D_CONTUR,
     NINGUNO,
     NADA,
     NINGUNO,
     nullptr},
    {{"Tarea", "con", "tar", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
     CT::extension,
     DOC_ENTIDAD,
     12,
     false,
     NADA,
     D_TAR,
     NINGUNO,
     NADA,
     NINGUNO,
     nullptr},
    {{"Tarea. Precedencias", nullptr, "tarpre", "com", "des", "tar", "tar", "pos", "com", nullptr},
     CT::relacion,
     0,
     -1,
     false,
     NADA,
     D_TARPRE,
     NINGUNO,
     NADA,
     NINGUNO,
     nullptr},
};

// Turns a null C string into an empty std::string, because a std::string cannot be built from a
// null pointer. The optional texts of a row and of a table's keys are null when absent.
std::string texto_o_vacio(const char* t)
{
    return t ? t : "";
}

// Copies one row into a descriptor, turning each null text into an empty one. The members follow
// the row layout: label, referenced table, name, kind, parameter, attributes, domain.
Ccampo_def campo_de(const Ccampo& e)
{
    return {texto_o_vacio(e.etiqueta),
            texto_o_vacio(e.tabla_ref),
            texto_o_vacio(e.nombre),
            e.clase,
            e.parametro,
            e.atributos,
            texto_o_vacio(e.dominio)};
}

// Returns the first descriptor whose name matches under compara_texto mode 1, or null. The pointer
// points into d.campos and is valid only until that vector grows, so callers must use it before
// any push_back.
Ccampo_def* busca_campo_def(Cdiccionario_campos& d, const std::string& nombre)
{
    for (Ccampo_def& c : d.campos)
        if (compara_texto(c.nombre.c_str(), nombre.c_str(), 1) == 0)
            return &c;
    return nullptr;
}

// Ctabla::pon_campos: an entry replaces a descriptor of the same name whole; a new stored
// reference field gets its own index.
void pon_campos_def(Cdiccionario_campos& d, const Ccampo* campos)
{
    // Stops at a null list or at the first row with a null name, which is the empty {} that ends
    // each array.
    for (const Ccampo* p = campos; p && p->nombre; ++p) {
        const Ccampo& e = *p;
        // A name already present, from the class or from an earlier list, is overwritten in place.
        // It keeps its position but takes every member from the row, so a row must repeat
        // attributes such as ATR_REQUERIDO to keep them. No index is made on this path, even when
        // the row names a referenced table.
        if (Ccampo_def* c = busca_campo_def(d, e.nombre)) {
            *c = campo_de(e);
            continue;
        }
        d.campos.push_back(campo_de(e));
        // Example: D_DOC's "cnt" refers to "cnt" and yields index "indcnt" on "cnt", while "_ent"
        // starts with '_' and yields none. The new index always gets IND_REFERENCIA.
        if (e.tabla_ref && e.nombre[0] != '_')
            d.indices.push_back({std::string("ind") + e.nombre, e.nombre, IND_REFERENCIA});
    }
}

// Ctabla::pon_indices: merged by name.
void pon_indices_def(Cdiccionario_campos& d, const Cindice* indices)
{
    // Uses the same end test as pon_campos_def. An index with a matching name is overwritten in
    // place, columns and attributes included; any other index is appended. Since these lists come
    // after the fields, a listed index can replace one that pon_campos_def made under the same
    // "ind" name.
    for (const Cindice* p = indices; p && p->nombre; ++p) {
        const Cindice& e = *p;
        bool hecho = false;
        for (Cindice_def& i : d.indices)
            if (compara_texto(i.nombre.c_str(), e.nombre, 1) == 0) {
                i = {e.nombre, e.campos, e.atributos};
                hecho = true;
                break;
            }
        if (!hecho)
            d.indices.push_back({e.nombre, e.campos, e.atributos});
    }
}

// The fields and indexes a table class adds itself.
void campos_de_clase(const Ctabla_esq& t, Cdiccionario_campos& d)
{
    // Every class, including the default one, starts with the required integer "ide" and its
    // IND_IDE index, so "ide" is the first field of every dictionary. define_sql later drops this
    // index, because its columns are just "ide".
    d.campos.push_back({"Identificador", "", "ide", CAMPO_ENTERO, 0, ATR_REQUERIDO, ""});
    d.indices.push_back({"indide", "ide", IND_IDE});
    // A table with an order field gets "Posición" and "indpos". With a group field the index lists
    // group then order, so group "con" and order "pos" give "con|pos"; without one it covers the
    // order field alone.
    if (t.def.campo_orden) {
        d.campos.push_back({"Posición", "", t.def.campo_orden, CAMPO_ENTERO, 0, 0, ""});
        d.indices.push_back({"indpos",
                             t.def.campo_grupo
                                 ? std::string(t.def.campo_grupo) + "|" + t.def.campo_orden
                                 : std::string(t.def.campo_orden),
                             IND_REFERENCIA});
    }
    // The first and second key names, each empty when the table gives none.
    const std::string a = texto_o_vacio(t.def.clave1), b = texto_o_vacio(t.def.clave2);
    switch (t.clase) {
    // A code table gets a 16-character code and a unique index on it. The table's own list may
    // replace the code descriptor, as D_TER and D_GRA do.
    case Clase_tabla::codigo:
        d.campos.push_back({"Código", "", a, CAMPO_TEXTO, 16, ATR_CODIGO, ""});
        d.indices.push_back({"indcod", a, IND_UNICO});
        break;
    // Type and code are both added, with uniqueness on the pair, type first. For the "rot" table
    // that gives "tip|cod", plus a non-unique index on "tip".
    case Clase_tabla::tipcod:
        d.campos.push_back({"Código", "", a, CAMPO_TEXTO, 16, ATR_CODIGO, ""});
        d.campos.push_back({"Tipo", "", b, CAMPO_ENTERO, 0, ATR_REQUERIDO, ""});
        d.indices.push_back({"indtipcod", b + "|" + a, IND_UNICO});
        d.indices.push_back({"indtip", b, 0});
        break;
    // Type, class and code are added, each required, with a unique index on type|class|code and
    // plain indexes on type|class and on type. For "con" these are "tip|cla|cod", "tip|cla" and
    // "tip". D_CON then replaces all three fields, leaving "cla" without ATR_REQUERIDO and giving
    // "cod" size 20.
    case Clase_tabla::tipcla: {
        const std::string c = texto_o_vacio(t.def.campo_clase);
        d.campos.push_back({"Código", "", a, CAMPO_TEXTO, 16, ATR_CODIGO, ""});
        d.campos.push_back({"Tipo", "", b, CAMPO_CORTO, 0, ATR_REQUERIDO, ""});
        d.campos.push_back({"Clase", "", c, CAMPO_CORTO, 0, ATR_REQUERIDO, ""});
        d.indices.push_back({"indtipclacod", b + "|" + c + "|" + a, IND_UNICO});
        d.indices.push_back({"indtipcla", b + "|" + c, 0});
        d.indices.push_back({"indtip", b, 0});
        break;
    }
    // A line table gets one required reference to tabla1 under the first key name, plus a plain
    // index. For example, "banlin" gets "ban", which refers to "ban".
    case Clase_tabla::lineas:
        d.campos.push_back(
            {"", texto_o_vacio(t.def.tabla1), a, CAMPO_ENTERO, 0, ATR_REQUERIDO, ""});
        d.indices.push_back({"indide1", a, 0});
        break;
    // Each of the three relation classes gets two required integer references and three indexes.
    // The pair index is unique only when par_unico is set. So the pair "con|rot" of "tex" is
    // unique, while "contur" may repeat its pair "con|tur".
    case Clase_tabla::relacion:
    case Clase_tabla::relcon:
    case Clase_tabla::rellin:
        d.campos.push_back(
            {"", texto_o_vacio(t.def.tabla1), a, CAMPO_ENTERO, 0, ATR_REQUERIDO, ""});
        d.campos.push_back(
            {"", texto_o_vacio(t.def.tabla2), b, CAMPO_ENTERO, 0, ATR_REQUERIDO, ""});
        d.indices.push_back({"indide1ide2", a + "|" + b, t.par_unico ? IND_UNICO : 0});
        d.indices.push_back({"indide1", a, 0});
        d.indices.push_back({"indide2", b, 0});
        break;
    // Other classes, such as simple and extension, add nothing beyond "ide" and the order field.
    default:
        break;
    }
}

} // namespace

// Maps the table class to its layout constant; the three relation classes all share
// TABLA_RELACION.
int32_t Ctabla_esq::disposicion() const
{
    switch (clase) {
    case Clase_tabla::ordenada:
        return TABLA_ORDENADA;
    case Clase_tabla::codigo:
        return TABLA_CODIGO;
    case Clase_tabla::tipcod:
        return TABLA_TIPO_CODIGO;
    case Clase_tabla::tipcla:
        return TABLA_TIPO_CLASE;
    case Clase_tabla::extension:
        return TABLA_EXTENSION;
    case Clase_tabla::lineas:
        return TABLA_LINEAS;
    case Clase_tabla::relacion:
    case Clase_tabla::relcon:
    case Clase_tabla::rellin:
        return TABLA_RELACION;
    default:
        return TABLA_ORDENADA; // the plain tables are ordered table objects
    }
}

// TABLAS has static storage, so the span stays valid for the whole run. It lists the tables in
// build order.
std::span<const Ctabla_esq> tablas_esquema()
{
    return TABLAS;
}

// Searches by def.nombre under compara_texto mode 1, and the first match wins. Returns null for a
// null or unknown name; otherwise the pointer is into TABLAS, so it never dangles.
const Ctabla_esq* busca_tabla_esquema(const char* nombre)
{
    if (!nombre)
        return nullptr;
    for (const Ctabla_esq& t : TABLAS)
        if (compara_texto(t.def.nombre, nombre, 1) == 0)
            return &t;
    return nullptr;
}

// Same search, over the dictionary's fields. The pointer lives in campos, so it is invalidated
// when that vector grows.
const Ccampo_def* Cdiccionario_campos::busca(const char* nombre) const
{
    if (!nombre)
        return nullptr;
    for (const Ccampo_def& c : campos)
        if (compara_texto(c.nombre.c_str(), nombre, 1) == 0)
            return &c;
    return nullptr;
}

// Builds one table's dictionary from scratch. The order of the layers decides which definition
// wins, since each later list replaces earlier entries with the same name.
void diccionario_tabla(const Ctabla_esq& tabla, bool proyecto, Cdiccionario_campos& salida)
{
    // Resets the output, so a reused dictionary keeps nothing of a previous table.
    salida = {};
    // Example: "car" is labelled "Capítulo" in a project and "Carpeta" otherwise. Tables without a
    // project label keep their own label in both cases.
    salida.etiqueta =
        proyecto && tabla.etiqueta_proyecto ? tabla.etiqueta_proyecto : tabla.def.etiqueta;
    campos_de_clase(tabla, salida);
    pon_campos_def(salida, tabla.generico);
    pon_campos_def(salida, tabla.propio);
    pon_indices_def(salida, tabla.indices);
    // Project fields come after the own indexes, so an index made for a new project reference
    // field lands after them, as "indcec" does for P_VAR. Project indexes come last and can
    // override any earlier index.
    if (proyecto) {
        pon_campos_def(salida, tabla.proyecto);
        pon_indices_def(salida, tabla.indices_proyecto);
    }
}

namespace
{
// Maps field kinds 1000 and 1001 to 4, kinds 1003 to 1005 to 7, and kinds 1006 and 1007 to 2.
// Every other kind passes through unchanged, 1002 included. Example: 1004 gives 7, and 12 gives
// 12.
int base_de_clase(int clase)
{
    switch (clase) {
    case 1000:
    case 1001:
        return 4;
    case 1003:
    case 1004:
    case 1005:
        return 7;
    case 1006:
    case 1007:
        return 2;
    default:
        return clase;
    }
}
} // namespace

// Rebuilds the SQL definition from a dictionary, first clearing every key and list so that nothing
// of an earlier table remains.
void define_sql(const char* nombre, const Cdiccionario_campos& dic, Cdeftabla& salida)
{
    salida.nombre = nombre ? nombre : "";
    // A name longer than 24 characters is cut, so a 30-character name keeps only its first 24.
    if (salida.nombre.size() > 24)
        salida.nombre.resize(24);
    // Always TABLA_SIMPLE with empty keys, whatever the table's class. The key fields from
    // campos_de_clase appear only as ordinary fields and indexes.
    salida.clase = TABLA_SIMPLE;
    salida.clave_a.clear();
    salida.clave_b.clear();
    salida.clave_c.clear();
    salida.clave_d.clear();
    salida.clave_unica = 0;
    salida.campos.clear();
    salida.indices.clear();
    for (const Ccampo_def& c : dic.campos) {
        // A field its descriptor reports as calculated gets no column.
        if (c.calculado())
            continue;
        Cdefcampo d;
        d.nombre = c.nombre;
        // base_de_clase maps the stored kind, but the size test below still uses the kind before
        // that mapping.
        d.clase = static_cast<int16_t>(base_de_clase(c.clase));
        // Only text fields keep their parameter as a size. So D_CON's "cod" gets 20, while a C12
        // row with parameter 1 gets 0.
        d.tamano = c.clase == CAMPO_TEXTO ? static_cast<int16_t>(c.parametro) : 0;
        // Only the low 16 bits of the attributes fit in the flags.
        d.banderas = static_cast<int16_t>(c.atributos & 0xFFFF);
        salida.campos.push_back(std::move(d));
    }
    for (const Cindice_def& i : dic.indices) {
        // Leaves out the index on "ide" alone, which is the class's "indide". Every other index is
        // copied, with its attributes narrowed to 16 bits.
        if (compara_texto(i.campos.c_str(), "ide", 1) == 0)
            continue;
        salida.indices.push_back({i.nombre, i.campos, static_cast<int16_t>(i.atributos)});
    }
}
