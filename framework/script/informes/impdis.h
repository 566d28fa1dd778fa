// The output devices of the report printer: the paged device (preview and printer) that
// records each page once on the measuring page and replays it, the PDF device (the same
// pages replayed into a PDF writer) and the file devices for text, RTF and HTML.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/dibimp.h"
#include "framework/script/informes/imp.h"

/// Where the preview sends pages; the window framework installs one. 0 to go on; nonzero
/// when the person closed the preview (the report stops).
class Cvista_previa
{
public:
    virtual ~Cvista_previa() = default;
    virtual int pagina(HENHMETAFILE hoja, int numero, bool final, const char* informe) = 0;
    virtual int termina() = 0;
};
using Ffabrica_previa = std::unique_ptr<Cvista_previa> (*)(Cimp& dispositivo);
/// Installs the preview maker (null: previewed pages are kept by the device only).
void pon_fabrica_previa(Ffabrica_previa f);

class CimpIMP : public Cimp
{
public:
    /// Kind 0 preview, 1 printer (2 for the PDF device).
    CimpIMP(Cscript* host, int modo);
    ~CimpIMP() override;

    int imprime_fila(int x, int y, Cimpfila& fila, impTAB& tabla) override;
    int linea() override;
    int inicia_pagina() override;
    int pagtermina(int tipo) override;
    int abre() override;
    int cierra() override;
    Cdibdc* contexto() override { return m_medida.get(); }
    Cdibimp* configuracion() override { return m_medida.get(); }

    /// Draws one cell.
    int emite_celda(int x, int y, Cimpcelda& c, int32_t alto_fila);
    /// Pages handed to the preview (kept when no preview window is installed).
    std::vector<HENHMETAFILE> paginas_previas;

protected:
    /// Opens the job; the PDF device opens its writer.
    virtual int abre_trabajo();
    /// Outputs the recorded page.
    virtual int emite_pagina(bool final);
    int inicia_registro();
    int avanza();

    std::unique_ptr<Cdibimp> m_medida;
    std::unique_ptr<Cdibimp> m_trabajo;
    std::unique_ptr<Cvista_previa> m_previa;
    bool m_registrando = false;
    bool m_proceso = false; // a progress window is open
};

class CimpPDF : public CimpIMP
{
public:
    explicit CimpPDF(Cscript* host);

protected:
    int abre_trabajo() override;
};

/// Base of the three file devices: the measuring page and the output text.
class CimpARC : public Cimp
{
public:
    explicit CimpARC(Cscript* host);
    ~CimpARC() override;
    int abre() override;
    int cierra() override;
    Cdibdc* contexto() override { return m_medida.get(); }
    Cdibimp* configuracion() override { return m_medida.get(); }

    /// The file actually written.
    std::string ruta;

protected:
    virtual const char* extension() const = 0;
    virtual void cabeza() {}
    virtual void cola() {}
    void escribe(const std::string& t) { m_texto += t; }
    void escribe(const char* t) { m_texto += t; }

    std::unique_ptr<Cdibimp> m_medida;
    std::string m_texto;
};

class CimpTXT : public CimpARC
{
public:
    explicit CimpTXT(Cscript* host);
    int imprime_fila(int x, int y, Cimpfila& fila, impTAB& tabla) override;
    int inicia_pagina() override { return 0; }

    int caracteres = 120;

protected:
    const char* extension() const override { return "txt"; }
};

class CimpRTF : public CimpARC
{
public:
    explicit CimpRTF(Cscript* host);
    int imprime_fila(int x, int y, Cimpfila& fila, impTAB& tabla) override;
    int inicia_pagina() override;
    int pagtermina(int tipo) override;
    int abre() override;

    /// Device units to twips.
    int32_t twips(int32_t largo) const;

protected:
    const char* extension() const override { return "rtf"; }
    void cabeza() override;
    void cola() override;
    void emite_celda(int& x, Cimpcelda& c, Cimpfila& fila, impTAB& tabla, int32_t& borde,
                     int32_t suma);

    bool m_primera = true;
    int32_t m_ancho_fila = 0;
};

class CimpHTM : public CimpARC
{
public:
    explicit CimpHTM(Cscript* host);
    int imprime_fila(int x, int y, Cimpfila& fila, impTAB& tabla) override;
    int inicia_pagina() override { return 0; }

protected:
    const char* extension() const override { return "htm"; }
    void cabeza() override;
    void cola() override;
    void etiqueta(const char* t);
    void filas_tabla(impTAB& t, int x);

    int m_celdas_previas = 0;
    bool m_fresca = false;
    int m_profundidad = 0;
    int m_estado = 0;
    int32_t m_ancho_fila = 0;
};

/// The nearest colour (1..16) of the RTF colour table.
int color_rtf(COLORREF c);
/// The device for a `destino`, or null after recording why.
Cimp* crea_dispositivo(Cscript& host, int destino);
