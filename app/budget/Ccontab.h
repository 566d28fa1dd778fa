// The concept table: the one road by which concepts are created, found, renamed, retyped
// and deleted, with the code rules, the rows of the concept's type table kept in step, the
// guards of the root and of locked concepts, a cache of the last concept asked, the key
// texts and the parametric-derivative checks. Texts are 1252. No Qt.
#pragma once
#include <cstdint>
#include <string>

#include "app/db/Ctabcod.h"

class Clistex;
class Ctabtip;
class Ctraslada;

/// Declared length of `cod`.
inline constexpr size_t LARGO_CODIGO = 20;
/// Characters a code may not hold.
inline constexpr const char* CARACTERES_PROHIBIDOS = ":;~|*?[]()=!<>\\";

class Ccontab : public Ctabtipcla
{
public:
    Ccontab(Cbasedatos& bd, const Cdeftab& def) : Ctabtipcla(bd, def) {}

    int inicia() override;
    int reabre() override;
    /// Copies concept `ide_origen` of another document's concept table over concept
    /// `ide_destino` as the transfer modes of `opciones.modos` say: the record (less the
    /// fields whose modes are off and `salta`), the price converted into this document's
    /// base currency, and, when the type has a table, the rows of its extension, line and
    /// relation tables. One transaction: a row of an extension or line table that cannot
    /// be copied undoes the whole copy. 0 (also when the person stops it) or the error.
    [[nodiscard]] int traslada(int32_t ide_destino, Ctabla& origen, int32_t ide_origen,
                               Copciones_traslado& opciones, const Clistex* salta) override;
    /// "." is the root (type 1, class 0); a code holding '%' or '&' is a percentage concept
    /// (type 7, class 4); then the base rules, the length and the forbidden characters.
    int normaliza_codigo(std::string& codigo, int32_t& tipo, int32_t& clase, bool expande) override;
    /// Deletion with the root and lock guards and the type table's row. 0 or the error.
    int elimina(int32_t ide, int modo) override;
    /// `pre` carries the price decimals of the concept's type (0 without decimals below
    /// the zero threshold); the rest as stored.
    int valor_descriptor(int32_t clave, Ccampo& campo, Cdato& valor) override;
    /// A value-type code reads the concept's value of that type; other names without an
    /// underscore the stored column.
    int valor_calculado(int32_t clave, const char* nombre, Cdato& valor) override;
    /// A value-type code writes the concept's value of that type; other names are refused
    /// ("No encontrado campo").
    int error_campo(int32_t clave, const char* nombre, const Cdato& valor) override;
    /// The root refuses tip, cod and cla; tip and cla go through cambia_tipo_clase; a
    /// written price marks the parents.
    int graba_descriptor(int32_t ide, Ccampo& campo, Cdato& valor) override;

    /// Creates concept (type, class, code) with its type table's row in one transaction.
    /// The new ide, or 0 with the error recorded.
    virtual int32_t crea(int32_t tipo, int32_t clase, const char* codigo);
    /// Changes type and class, the type tables' rows with them, in one transaction.
    [[nodiscard]] int cambia_tipo_clase(int32_t ide, int32_t tipo, int32_t clase);

    /// ide of a key text ("2·3·AB", "7·MO1", "MO1", "."); 0 when none.
    virtual int32_t busca(const char* clave);
    int32_t busca_tipo_codigo(int32_t tipo, const char* clave);
    /// A free code for a pattern ("abc*", "E#", "" for the type's last code).
    std::string nuevo_codigo(const char* patron, int32_t tipo, int32_t clase);
    /// Find (modo 0), find or create (1), or as 1 with an existing concept negated (2).
    int32_t busca_crea(const char* codigo, int32_t tipo, int32_t clase, const char* resumen,
                       int modo);
    /// A new concept with the next code of its type and class, and that summary.
    int32_t crea_con_resumen(int32_t tipo, int32_t clase, const char* resumen);
    /// Found by summary: modo < 0 deletes it, 2 negates; not found and modo > 0 creates.
    int32_t busca_por_resumen(int32_t tipo, int32_t clase, const char* resumen, int modo);
    /// The concept's code increased until free in its type and class.
    std::string siguiente_codigo_libre(int32_t ide);

    // Fields through the cache of the last concept.
    int32_t tip(int32_t ide);
    int32_t cla(int32_t ide);
    int32_t blo(int32_t ide);
    void olvida()
    {
        m_ide = m_tip = m_cla = m_blo = -1;
        ++m_olvidos;
    }
    /// Changes on every olvida, which every change of a type or class runs: a caller's own
    /// copies of types and classes hold while it stays the same.
    uint32_t olvidos() const { return m_olvidos; }
    /// Summary, descriptive text (temporary texts; null for ide 0) and price.
    const char* res(int32_t ide);
    const char* tex(int32_t ide);
    double pre(int32_t ide);

    /// The caption "type class · code · unit · summary" (flag 1 the type and class, flag 2
    /// the unit, or the date for documents). Temporary text.
    const char* descripcion(int32_t ide, int banderas);
    /// Icon reference text: the concept's own icon (icon modes 1 and 2), else that of its
    /// type and class. Temporary text.
    const char* icono(int32_t ide, int tamano, bool plano);
    /// The recalculation command, modes 0..3 (the budget's recalculation fills it in). 0.
    virtual int recalcula_todo(int /*modo*/ = 0) { return 0; }

    /// Recalculation hooks (phase -1 the current one, -2 every phase); the budget's
    /// recalculation fills them in.
    virtual void marca_cambio(int32_t, int32_t = -1) {}
    virtual void marca_padres(int32_t, int32_t) {}
    virtual void marca_relacion(int32_t, int32_t = -1) {}

private:
    void toma(int32_t ide);
    Ctabtip* registro();
    int32_t m_ide = -1, m_tip = -1, m_cla = -1, m_blo = -1;
    uint32_t m_olvidos = 0;
};

/// The record-transfer options of a set of transfer modes (`modos` is borrowed by them).
Copciones_traslado opciones_traslado(const Ctraslada& modos);

/// Splits a key text into type, class and code ("." gives 1, 0, "."); type and class are
/// numbers or, with a registry, texts it resolves. 0 or "Código nulo".
[[nodiscard]] int lee_tipo_clase(const char* clave, int32_t& tipo, int32_t& clase,
                                 std::string& codigo, const Ctabtip* registro = nullptr);
/// "type·class·code", "type·code" for class 0, the code alone for a plain chapter, ".".
std::string texto_tipo_clase(int32_t tipo, int32_t clase, const std::string& codigo);
/// The display format from two colours ("0" or six hexadecimal digits each).
std::string texto_colores(const std::string& texto, const std::string& fondo);
void lee_colores(const std::string& formato, std::string& texto, std::string& fondo);
/// The code without blanks and without its trailing digits.
std::string codigo_sin_numero(const char* codigo);
/// Whether a code names a parametric derivative (or a code a family generates).
bool es_derivado_codigo(Ccontab& con, const char* codigo);
bool es_derivado(Ccontab& con, int32_t ide);
/// The caption of lists: the summary alone with estado/ref2 (or estado/codcar for
/// chapters), else the description with the unit. Temporary text.
const char* texto_concepto(Ccontab& con, int32_t ide);
