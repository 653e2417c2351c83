#pragma once
// The program's application object: the last net under every event handler. An error that no
// handler of its own caught ends up here, is reported through the error handler, and the program
// goes on with the next event.
#include <QApplication>

class StrivelaApplication : public QApplication {
public:
    StrivelaApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};

namespace program_setup {

// Where an error caught by the last net is reported from: the event and its receiver.
QString lastNetLocation(const QObject *receiver, const QEvent *event);

} // namespace program_setup
