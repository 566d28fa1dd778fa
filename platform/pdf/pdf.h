// The PDF document the report printer writes into: a file, its pages of a size in points,
// and a paint device that each page is played onto. QPdfWriter underneath.
#pragma once
#include <memory>
#include <string>

class QPagedPaintDevice;

/// Page-size codes of the print configurations (the DMPAPER_ numbers).
enum : int { PDF_CARTA = 1, PDF_LEGAL = 5, PDF_A3 = 8, PDF_A4 = 9, PDF_A5 = 11 };

class Cdocumento_pdf
{
public:
    Cdocumento_pdf();
    ~Cdocumento_pdf(); // ends the document
    Cdocumento_pdf(const Cdocumento_pdf&) = delete;
    Cdocumento_pdf& operator=(const Cdocumento_pdf&) = delete;

    /// Begins a document to `ruta` (UTF-8) of pages of the paper code, landscape when asked,
    /// at `ppp` points per inch, no margins. 0, or -1 when the file cannot be written.
    [[nodiscard]] int abre(const std::string& ruta, int papel, bool apaisado, int ppp);
    /// A document that writes nowhere: only its page metrics are used.
    void abre_medida(int papel, bool apaisado, int ppp);
    /// The device pages are painted on (null before `abre`).
    QPagedPaintDevice* dispositivo() const;
    /// Adds a page after the current one. 0 or -1.
    [[nodiscard]] int nueva_pagina();
    /// Ends the document; the file is complete once the painter on the device has ended.
    void termina();

private:
    struct Datos;
    std::unique_ptr<Datos> m_d;
};
