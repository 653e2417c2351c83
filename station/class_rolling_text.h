#pragma once
// A ring of the last n text lines: line 1 is the oldest held, line Num_Used_Lines the newest.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class Class_rolling_text {
public:
    void Set_Lines(int16_t n);
    void Add_Line(const QString &text);
    int16_t Num_Used_Lines() const;
    // k from 1 (oldest) to Num_Used_Lines; empty outside.
    QString Text_line(int16_t k) const;
    // Every held line, oldest first, each followed by CR LF (what a log box shows).
    QString allLines() const;

private:
    std::vector<QString> m_Lines; // index 0 stands for line 1
    int16_t m_Newest = 0;
    bool m_Wrapped = false;
};
