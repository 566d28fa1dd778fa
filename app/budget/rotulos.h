// Labels and classifications without the panel: the label table `rot` (short coded texts
// grouped by a label type) with the list of classifications of its document (the fields of
// every table that take labels of one type), the lookup and creation of labels, the labels
// of a concept through `rcr`, the related concepts as list texts, the query of the concepts
// carrying a label and the check of label types. Texts are 1252. No Qt.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/db/Ctabcod.h"

class Cbasedatos;

/// A classification: a field that takes labels of one type (referencing `rot`, or a list
/// field through `rcr`).
struct Cclasificacion {
    Ccampo* campo = nullptr; // its descriptor (label, referenced table, name, label type)
    Ctabla* tabla = nullptr; // the owning table
    int32_t orden = 0;       // orden_clasificacion of the owning table

    int32_t tipo() const { return campo ? campo->parametro : 0; }
    bool por_relacion() const; // references `rcr`
};

/// The label table: builds the classifications of its document once all tables exist.
class Ctabrot : public Ctabtipcod
{
public:
    Ctabrot(Cbasedatos& bd, const Cdeftab& def) : Ctabtipcod(bd, def) {}
    /// Builds the list of classifications. 0.
    int inicia() override;
    /// The list, sorted by table order and label type (built at inicia).
    const std::vector<Cclasificacion>& lista_clasificaciones() const { return m_clasificaciones; }
    /// Rebuilds it (the document's tables and their descriptors as they stand now).
    void clasificaciones();

private:
    std::vector<Cclasificacion> m_clasificaciones;
};

/// The label table of a project; null when the document has none of this class.
Ctabrot* tabla_rotulos(Cbasedatos& doc);

/// The order key of a table among classifications: 1000 × type for a table bound to a
/// concept type, 1000 × type + 100 × class for a type and class, else 1000000 + its
/// document table kind.
int32_t orden_clasificacion(const Ctabla& tabla);
/// Sorting of classifications: by table order, then by label type.
bool compara_clasificaciones(const Cclasificacion& a, const Cclasificacion& b);

/// The label of that type whose summary is `resumen` (empty: 0). Found: mode < 0 deletes it
/// (refused when referenced; that status), mode 2 its ide negated, else its ide. Missing:
/// mode > 0 creates it (nuevo_rotulo), else 0.
int32_t busca_rotulo(Ctabla& rot, const char* resumen, int32_t tipo, int modo);
/// The label of that type and code (blanks and control characters removed from the code,
/// the summary trimmed); see the behaviour by mode and summary in the source. Its ide, the
/// ide negated (mode 2, existing), or 0.
int32_t busca_rotulo_codigo(Ctabla& rot, const char* codigo, int32_t tipo, const char* resumen,
                            int modo);
/// A new label of that type with the next free code after the last created one ("001"
/// on an empty type) and that summary (trimmed, blanks collapsed). Its ide or 0.
int32_t nuevo_rotulo(Ctabla& rot, int32_t tipo, const char* resumen);
/// The bank label (type 40) with that code, created with that summary when missing.
int32_t rotulo_banco(Ctabla& rot, const char* codigo, const char* resumen);

/// The summaries of the concept's labels of that type, in `rcr` order, joined by "; ".
std::string rotulos_concepto(Cbasedatos& doc, int32_t tipo, int32_t concepto);
/// Replaces the concept's labels of that type by those of a ";"-list of summaries (blank
/// items skipped, missing labels created). 0 or the first error.
[[nodiscard]] int pon_rotulos_concepto(Cbasedatos& doc, int32_t tipo, int32_t concepto,
                                       const char* lista);
/// The summaries of the concepts of type `tipo` related to the concept (its parents with
/// `padres`, else its children), ordered by code, joined by "; ".
std::string conceptos_relacionados(Cbasedatos& doc, int32_t tipo, int32_t concepto, bool padres);

/// Replaces the concept's related concepts of type `tipo` (its parents with `padres`, else
/// its children) by those a ";"-list names: each non-blank item resolved by `resuelve`
/// (code or summary; 0 drops the item). The old lines go through the relation table's
/// delete, so their phase rows go with them and their parents are queued for recalculation;
/// one line is created per item. 0, or the first failure.
[[nodiscard]] int pon_conceptos_relacionados(
    Cbasedatos& doc, int32_t tipo, int32_t concepto, const char* lista, bool padres,
    const std::function<int32_t(int32_t tipo, const char* texto)>& resuelve);

/// Corrects labels of the wrong type referenced by classification fields and `rcr` rows
/// whose type differs from their label's, logging each correction to the output channel.
/// 0.
int comprueba_tipos_rotulo(Ctabrot& rot);

/// The first classification of that label type; null for none.
const Cclasificacion* busca_clasificacion(Ctabrot& rot, int32_t tipo);
/// Caption of a classification: "field (table)", with `con_numero` "type · field (table)".
std::string texto_clasificacion(const Cclasificacion& c, bool con_numero);
/// The caption of the classification of a label type; empty when none.
std::string texto_clasificacion_tipo(Ctabrot& rot, int32_t tipo, bool con_numero);
/// The query of the concepts carrying label `rotulo` (0: the unclassified ones) in that
/// classification, and the qualifier of its table. 0, or 1 when no query can be made.
int consulta_clasificacion(const Cclasificacion& c, Ctabrot& rot, int32_t rotulo,
                           std::string& consulta, std::string& calificador);
/// "code · summary" of a label (code alone without summary); temporary text.
const char* codigo_resumen(Ctabla& rot, int32_t ide);
