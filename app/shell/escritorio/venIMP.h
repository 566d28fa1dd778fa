// The question asked when a FIEBDC-3 file is dropped on a document window: include its data
// in the current level or open it as a new file, optionally remembered until the program ends.
#pragma once
#include <cstdint>

#include <QDialog>

class QCheckBox;

/// The remembered answer: 0 ask each time, 1 include in the current level, 2 open a new file.
extern int32_t modo_importacion_fijo;

class venIMP : public QDialog
{
public:
    explicit venIMP(QWidget* padre = nullptr);
    int32_t resultado() const { return m_resultado; }
    QCheckBox* siempre() const { return m_siempre; }
    /// Answers 1 or 2 (remembered when the box is ticked).
    void elige(int32_t respuesta);

private:
    int32_t m_resultado = 0;
    QCheckBox* m_siempre = nullptr;
};

/// The remembered answer when there is one, else the question's: 0 cancelled, 1 include in
/// the current level, 2 open in a new file.
int32_t pide_modo_importacion();
