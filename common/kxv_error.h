#pragma once
#include <QString>
#include <stdexcept>

// An error raised inside a procedure: its number and description, as the
// error handler reports them. Procedures that trap catch it at their boundary
// and hand it to KXV_Error_Handler with their location text and step number.
class KxvError : public std::runtime_error {
public:
    KxvError(int number, const QString &description, const QString &source = QString())
        : std::runtime_error(description.toStdString()), m_number(number), m_description(description),
          m_source(source) {}

    int number() const { return m_number; }
    const QString &description() const { return m_description; }
    // Where the error was raised ("program.module"); empty when the raiser names none.
    const QString &source() const { return m_source; }

private:
    int m_number;
    QString m_description;
    QString m_source;
};

// The original language's run-time error numbers the program relies on.
namespace kxv_err {
constexpr int Overflow = 6;
constexpr int SubscriptOutOfRange = 9;
constexpr int TypeMismatch = 13;
constexpr int FileNotFound = 53;
constexpr int ObjectNotSet = 91;
} // namespace kxv_err
