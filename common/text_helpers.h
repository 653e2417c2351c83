#pragma once
// Small text routines: searching from the end, state texts, Boolean texts.
#include <QString>
#include <cstdint>

enum class CompareMode { Binary, Text }; // Text: without regard to case

// 1-based start of the last occurrence of sought that ends at or before endPos
// (endPos <= 0: the whole text); 0 when there is none. An empty sought gives
// endPos when it does not exceed the text's length, else 0.
int32_t InStr_Last(const QString &text, const QString &sought, int32_t endPos = 0,
                   CompareMode mode = CompareMode::Binary);

// 1-based start of the last occurrence of sought at or after start; 0 when none.
int32_t InStr_Last_From(int32_t start, const QString &text, const QString &sought,
                        CompareMode mode = CompareMode::Binary);

// "Closed", "Open", ... "Error" for socket states 0..9, else "Status : n".
QString Winsock_State_Text(int16_t state);

// The taskbar's app-bar state as text (0..3, anything else "Unknown").
QString Taskbar_State_Text(int32_t state);

// Booleans are 16-bit: only -1 is True.
QString Bool_Text(int16_t value);             // "True" only for -1
bool Text_Is_True(const QString &text);       // exactly "True"
int16_t Text_Is_Checked(const QString &text); // 1 for exactly "Checked"
int16_t Bool_To_Check(int16_t value);         // 1 for -1, else 0

// A typed name as kept: control characters and line or paragraph separators become "_",
// so the name fits one line of every file that stores it.
QString Single_Line_Text(const QString &text);
