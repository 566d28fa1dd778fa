// Drag and drop with other programs: a window accepts file lists (text/uri-list), text and
// the program's own records, hands dropped files to its handler as one text of paths each
// followed by "|", and can start a drag of its own files or records. What it accepts,
// offers and does with a drop is the derived window class's choice.
#pragma once
#include <QByteArray>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/ui/mensajes.h"

class QMimeData;
class QWidget;

/// Drop effects.
enum : int { DROPEFFECT_NONE = 0, DROPEFFECT_COPY = 1, DROPEFFECT_MOVE = 2, DROPEFFECT_LINK = 4 };
/// Key states of a drop (MK_ bits as in mouse messages).
enum : unsigned { TECLA_MK_SHIFT = 0x4, TECLA_MK_CONTROL = 0x8 };

/// The formats: files, text and the program's own records.
inline constexpr const char* FORMATO_ARCHIVOS = "text/uri-list";
inline constexpr const char* FORMATO_TEXTO = "text/plain";
inline constexpr const char* FORMATO_REGISTROS = "application/x-cubrel-registros";

class Carrastre_escritorio
{
public:
    virtual ~Carrastre_escritorio();

    /// The formats accepted on a drop and offered on a drag, in order.
    virtual std::vector<std::string> formatos() = 0;
    /// The files a drag of this window carries (full paths).
    virtual std::vector<std::string> archivos() { return {}; }
    /// Whether there is data to give now.
    virtual bool hay_datos() { return true; }
    /// Whether a drop is allowed at a point (moving: 0 on entering, 1 while moving).
    virtual bool permite(int, int, int) { return true; }
    /// Whether a format of the dropped data is wanted.
    virtual bool quiere(const std::string&) { return true; }
    /// A drop: the paths each followed by "|", their folder, the key state, point and effect.
    virtual void recibe(const std::string&, const std::string&, unsigned, int, int, int) {}
    /// Another format of a drop: -1 stops the drop, 1 handled (nothing more), 0 goes on. The
    /// default hands text to `recibe_texto`.
    virtual int otro_formato(const QMimeData& datos, const std::string& formato);
    /// A dropped text.
    virtual int recibe_texto(const std::string&) { return 0; }
    /// The bytes of a format other than files for a drag: -1 none, 1 given, 0 go on.
    virtual int rinde(const std::string&, QByteArray&) { return -1; }

    /// Receives the drags and drops of the widget from now on.
    void instala(QWidget* w);
    /// Entering or moving: the effect shown (DROPEFFECT_NONE when refused).
    int entra(const QMimeData& datos, unsigned teclas, int x, int y, int efecto, int moviendo);
    /// A drop: 0, or the stop of `otro_formato`.
    int suelta(const QMimeData& datos, unsigned teclas, int x, int y, int efecto);
    /// Starts a drag of this window's data with the allowed effects; logs the outcome to the
    /// output channel. The effect done (DROPEFFECT_NONE when cancelled).
    int arrastra(QWidget* origen, int efectos);
    /// The effect of the key state: copy with Control, move with Shift alone, else copy; a
    /// link stays a link.
    static int efecto(unsigned teclas, int efecto);

private:
    bool m_aceptable = false;
    class Cfiltro_arrastre* m_filtro = nullptr;
};
