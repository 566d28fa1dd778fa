// Page pictures: a page recorded once on a measuring device and played back at any size
// (`Cemf`), pictures read from Windows enhanced and old-style metafiles, the old-style
// metafile that RTF output embeds (`Cwmf`), and the bitmap selected into a context
// (`Cdibbmp`).
#pragma once
#include <QByteArray>
#include <QRectF>
#include <memory>

#include "framework/graphics/hdc.h"
#include "framework/graphics/rec.h"

class Clis;
class Cdibdc;

/// A finished picture: the recorded operations, their frame and the reference device, and
/// the metafile bytes it was read from (when it was read).
struct Cmetarchivo {
    QByteArray operaciones;
    QRectF marco; // device units of the reference
    Cmetricas referencia;
    QByteArray original; // EMF or WMF bytes, empty for own recordings
};
using HENHMETAFILE = std::shared_ptr<const Cmetarchivo>;

class Cemf
{
public:
    Cemf() = default;
    ~Cemf();
    Cemf(const Cemf&) = delete;
    Cemf& operator=(const Cemf&) = delete;

    /// Starts recording, measured as `referencia` (the screen when null), into the file when
    /// a name is given (written when the recording closes). With a frame the picture keeps
    /// it; without one the frame is the bounds of what is drawn. The recording context, or
    /// null.
    HDC graba_inicio(const char* archivo, HDC referencia, const Crec* marco = nullptr);
    /// Ends a recording: the picture is kept (and written to its file). 0 or -1.
    int cierra();
    /// Ends any recording and forgets the picture. 0.
    int libera();
    /// Takes another picture. 0.
    int copia_de(HENHMETAFILE m);
    /// Reads a picture file: our page format, EMF or WMF. 0 or -1; a null name gives 0 and
    /// no picture.
    int lee(const char* archivo);
    /// EMF bytes (or our page format); an empty list gives 0 and no picture.
    int lee_emf(const Clis& bytes);
    /// WMF bytes, with or without the 22-byte placeable header (whose box becomes the frame).
    /// The list is not changed.
    int lee_wmf(const Clis& bytes);
    /// The clipboard's page picture, or a metafile another program put there. 0 or -1.
    int pega();
    /// Puts the picture on the clipboard (ours and as an image for other programs). 0 or -1.
    int copia_portapapeles();
    /// Plays the picture with its frame mapped onto [r.izq, r.der) x [r.sup, r.inf). 0.
    int dibuja(HDC hdc, const Crec& r);
    /// The picture's bytes in our page format (the original bytes of a read metafile). 0.
    int bytes(Clis& lista) const;
    /// Writes the bytes to a file; 0 and nothing without a picture or a name.
    int graba(const char* archivo) const;
    /// The frame, corners included.
    Crec marco() const;

    HENHMETAFILE metarchivo() const { return m_meta; }
    /// The recording context while recording, else null.
    HDC grabando() const { return m_grabacion.get(); }

private:
    HENHMETAFILE m_meta;
    std::unique_ptr<Chdc> m_grabacion;
    std::string m_archivo;
    bool m_marco_fijo = false;
    QRectF m_marco_pedido;
};

/// An old-style metafile recorded in memory whose bytes RTF output embeds.
class Cwmf
{
public:
    Cwmf() = default;
    ~Cwmf();
    Cwmf(const Cwmf&) = delete;
    Cwmf& operator=(const Cwmf&) = delete;

    /// Starts recording at 96 pixels per inch (the file is written when it closes).
    HDC graba_inicio(const char* archivo);
    int cierra();
    /// The WMF bytes of the recording (placeable header included). 0; nothing without one.
    int bytes(Clis& lista) const;
    int libera();

private:
    std::unique_ptr<Chdc> m_grabacion;
    std::shared_ptr<const Cmetarchivo> m_meta;
    std::string m_archivo;
};

/// A bitmap selected into a context by its owner; the bitmap is never deleted here.
class Cdibbmp
{
public:
    int32_t tipo = 0; // 0 nothing, 1 a bitmap selected
    HBITMAP mapa = 0;
    HBITMAP desplazado = 0;
    Cdibdc* dc = nullptr;

    int alta(HBITMAP h);
    int libera();
};

/// Reads EMF or WMF bytes into a recording: 0, or -1 after recording why the bytes are not a
/// metafile (every size is checked against the data).
int lee_metarchivo(const QByteArray& bytes, Cmetarchivo& salida);
/// The WMF bytes of a recording (placeable header, 96 units per inch).
QByteArray wmf_de_grabacion(const Cmetarchivo& m);
