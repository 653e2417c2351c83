#pragma once
// The start window of an earlier design, never shown. Its four quality options are the table
// through which the saved quality becomes the program-wide JPEG quality, and its load step (run
// on that first look-up) loads the replay window hidden, switches direct frame writing on,
// warns about the taskbar and, in the built program, runs the JPEG benchmark.
#include "common/window_registry.h"
#include "app/app_hooks.h"
#include "app/initialization.h"

#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QMenuBar;
class QRadioButton;

class Form_Strivela_Full_Startup : public QWidget, public FormLifecycle {
public:
    Form_Strivela_Full_Startup();
    void formLoad() override;

    // Writes the option's caption as initial_q, then runs Load_Initial_Quality again. Runs when
    // an option becomes selected, by the operator or by selectQuality.
    void Option_quality_Click(int16_t index);
    QStringList qualityCaptions() const;
    bool isQualitySelected(int index) const;
    void selectQuality(int index);
    // The app hooks' quality options over this window (loads it on first use).
    static QualityOptions qualityOptions();

    void Load_Crop_Params();
    void Option_capture_type_Click(int index);
    void Command_Go_Click();
    void Command_custom_Click();
    void menu_form_Click();

    QMenu *debugMenu() const { return m_menuDebug; }
    bool circleShown() const;

private:
    void buildMenus();

    std::array<QRadioButton *, 4> m_quality{};
    std::array<QRadioButton *, 6> m_crop{};
    QString m_customCrop; // the custom crop option's size, shown as its caption
    std::array<QRadioButton *, 3> m_captureType{}; // indexes 1 and 2
    QGroupBox *m_cameraOptions = nullptr;
    QLabel *m_circle = nullptr;
    QMenuBar *m_menuBar = nullptr;
    QMenu *m_menuDebug = nullptr;
    QAction *m_marathon = nullptr;
    QAction *m_marathonRegister = nullptr;
};
