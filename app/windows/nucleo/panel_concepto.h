// What the concept panels decide without a display: which concept a panel shows after a
// notification of its document window (the pending concept and the current relation), the
// logo relations of a concept, and the web address and mail address taken from a record.
// Texts are 1252. No Qt.
#pragma once
#include <cstdint>
#include <string>

class Cbasedatos;

/// Notification codes of the concept panels (besides the change codes 0, 1 and 2).
inline constexpr std::uintptr_t AVISO_REFRESCA = 1111;
inline constexpr std::uintptr_t AVISO_CONCEPTO = 2222;
inline constexpr std::uintptr_t AVISO_RELACION = 3333;

/// The concepts a panel holds: the one shown, the pending one (2222) and the relation (3333).
struct Cestado_panel {
    std::int32_t concepto = 0;
    std::int32_t concepto_fijo = 0;
    std::int32_t relacion_fija = 0;
};

/// What the notification rule asks of the document and of the owner window.
class Cfuente_panel
{
public:
    virtual ~Cfuente_panel() = default;
    /// Whether the project is open.
    virtual bool abierto() = 0;
    /// The concept of the owner window's current reference; 0 when none.
    virtual std::int32_t concepto_referencia() = 0;
    /// The type of a concept.
    virtual std::int32_t tipo_concepto(std::int32_t concepto) = 0;
    /// A record of the panel's type that the concept references (through the fields of the
    /// dictionary of its type, then of its type and class); 0 when none.
    virtual std::int32_t relacionado(std::int32_t concepto) = 0;
};

/// What the panel does after the rule.
enum class Caviso_panel {
    nada,     // the notification changes nothing
    refresca, // same pending concept or relation: only the lists are refreshed
    muestra,  // the concept of the state is shown
};

/// The notification rule for code `codigo` with argument `argumento` (may be null) of a
/// panel of type `tipo` (0 shows every type); `estado` is updated. Refresh (1111), a busy
/// panel and the modes are the caller's.
Caviso_panel decide_aviso(Cestado_panel& estado, std::int32_t tipo, std::uintptr_t codigo,
                          const std::int32_t* argumento, Cfuente_panel& fuente);

/// Makes `grafico` the concept's logo: a relation in position 0 moves to position 1, then the
/// relation of the concept and the graphic, found or created, takes position 0. One
/// transaction. 0, or the error.
[[nodiscard]] int pon_logotipo(Cbasedatos& doc, std::int32_t concepto, std::int32_t grafico);
/// Deletes every graphic relation of the concept, in one transaction: 0, SIN_LOGOTIPO when
/// it has none, or the error.
[[nodiscard]] int elimina_logotipo(Cbasedatos& doc, std::int32_t concepto);
inline constexpr int SIN_LOGOTIPO = 1;
/// The graphic shown as the concept's logo (its first graphic); 0 when none.
std::int32_t logotipo_concepto(Cbasedatos& doc, std::int32_t concepto);
/// Top-left corner of a logo `ancho` x `alto` centred in a 96-pixel square inside a
/// 2-pixel margin (divisions rounding toward zero).
void posicion_logotipo(int ancho, int alto, int& x, int& y);

/// The first address of a field text: up to the first ';', without surrounding blanks.
std::string primera_direccion(const char* texto);
/// The URL that opening a record's web field may open: an http, https or file URL as
/// written; a text without a scheme ("www.obra.es") becomes an http URL, an absolute path a
/// file URL. 0 with `url` (1252), or
/// DIRECCION_NO_PERMITIDA (error recorded) for an empty text or any other scheme.
[[nodiscard]] int direccion_web(const char* texto, std::string& url);
inline constexpr int DIRECCION_NO_PERMITIDA = 1;
