/*
 * Wraps QPdfWriter as a document that writes either to a file (abre) or into an in-memory buffer
 * kept only for page metrics (abre_medida). Each open first ends any previous document. Destroying
 * the writer finishes the output, which is why termina and the destructor end the document by
 * resetting it.
 */
#include "platform/pdf/pdf.h"

#include <QBuffer>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

namespace
{

// Codes not listed, including PDF_A4, give A4.
QPageSize tamano_papel(int papel)
{
    switch (papel) {
    case PDF_CARTA:
        return QPageSize(QPageSize::Letter);
    case PDF_LEGAL:
        return QPageSize(QPageSize::Legal);
    case PDF_A3:
        return QPageSize(QPageSize::A3);
    case PDF_A5:
        return QPageSize(QPageSize::A5);
    default:
        return QPageSize(QPageSize::A4);
    }
}

void prepara(QPdfWriter& w, int papel, bool apaisado, int ppp)
{
    // The resolution fixes how many device units make an inch. Zero margins make the device's
    // origin the page corner.
    w.setResolution(ppp);
    w.setPageSize(tamano_papel(papel));
    w.setPageOrientation(apaisado ? QPageLayout::Landscape : QPageLayout::Portrait);
    w.setPageMargins(QMarginsF(0, 0, 0, 0));
    w.setCreator(QStringLiteral("Cubrel"));
}

} // namespace

struct Cdocumento_pdf::Datos {
    // Declared before escritor, so it is destroyed after it and the writer never outlives its
    // device.
    QBuffer nada;
    std::unique_ptr<QPdfWriter> escritor;
};

Cdocumento_pdf::Cdocumento_pdf() : m_d(std::make_unique<Datos>()) {}

Cdocumento_pdf::~Cdocumento_pdf()
{
    termina();
}

int Cdocumento_pdf::abre(const std::string& ruta, int papel, bool apaisado, int ppp)
{
    termina();
    // A file that exists must be replaceable (not held open by a viewer).
    QFile prueba(QString::fromUtf8(ruta.c_str()));
    if (!prueba.open(QIODevice::WriteOnly))
        return -1;
    prueba.close();
    m_d->escritor = std::make_unique<QPdfWriter>(QString::fromUtf8(ruta.c_str()));
    prepara(*m_d->escritor, papel, apaisado, ppp);
    return 0;
}

void Cdocumento_pdf::abre_medida(int papel, bool apaisado, int ppp)
{
    termina();
    m_d->escritor = std::make_unique<QPdfWriter>(&m_d->nada);
    prepara(*m_d->escritor, papel, apaisado, ppp);
}

QPagedPaintDevice* Cdocumento_pdf::dispositivo() const
{
    return m_d->escritor.get();
}

int Cdocumento_pdf::nueva_pagina()
{
    // -1 when no document is open or the writer cannot add the page.
    return m_d->escritor && m_d->escritor->newPage() ? 0 : -1;
}

void Cdocumento_pdf::termina()
{
    m_d->escritor.reset();
}
