/*
 * Adding to a full ring overwrites the oldest slot, and reading turns a number counted by age into
 * a slot using m_Newest and m_Wrapped.
 */
#include "station/class_rolling_text.h"

void Class_rolling_text::Set_Lines(int16_t n)
{
    m_Lines.assign(size_t(n > 0 ? n : 0), QString());
    m_Newest = 0;
    m_Wrapped = false;
}

void Class_rolling_text::Add_Line(const QString &text)
{
    const auto n = int16_t(m_Lines.size());
    if (n == 0)
        return;
    if (++m_Newest > n) {
        m_Newest = 1;
        m_Wrapped = true;
    }
    m_Lines.at(size_t(m_Newest - 1)) = text;
}

int16_t Class_rolling_text::Num_Used_Lines() const
{
    return m_Wrapped ? int16_t(m_Lines.size()) : m_Newest;
}

QString Class_rolling_text::Text_line(int16_t k) const
{
    if (k < 1 || k > Num_Used_Lines())
        return {};
    const auto n = int(m_Lines.size());
    int index = k;
    // After five adds to three slots m_Newest is 2, so k = 1 reads slot 3 and k = 2 reads 4 - 3,
    // slot 1.
    if (m_Wrapped) {
        index = m_Newest + k;
        if (index > n)
            index -= n;
    }
    return m_Lines.at(size_t(index - 1));
}

QString Class_rolling_text::allLines() const
{
    QString text;
    for (int16_t k = 1; k <= Num_Used_Lines(); ++k)
        text += Text_line(k) + QStringLiteral("\r\n");
    return text;
}
