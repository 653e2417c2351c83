#pragma once
// The about box: program version, the libraries found (image, capture, control box), the
// control box's serial number, and the data folder, which a click opens.
#include "common/window_registry.h"

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>

class QLabel;
class QMenu;
class QMenuBar;

class frmAbout : public QWidget, public FormLifecycle {
public:
    frmAbout();
    void formLoad() override;

    void setDescription(const QString &text) { m_Description = text; }
    QString description() const { return m_Description; }
    void setCompany_Logo(int16_t v) { m_Company_Logo = v; }
    void setProduct_Logo(int16_t v) { m_Product_Logo = v; }
    void setAppdata(const QString &folder);
    void Display_VexaGraphics();
    void Display_Controlbox();
    void Display_VexaCap();
    void Display_Phidgets();
    void Show_sources();
    void Display_Local_IP() {}
    // Starts the system information program named in the registry store (MSINFO "PATH", else
    // "MSINFO" of the shared tools location with "MSINFO32.EXE"); tells the operator when there is none.
    void StartSysInfo();
    // One value of the registry store as text (a 32-bit number in decimal); false with an empty
    // text when the key or the value is missing.
    static bool GetKeyValue(int32_t rootKey, const QString &keyName, const QString &valueName, QString &keyValue);
    void Load_Product_Picture(const QString &resourceName);
    void Load_Company_Picture(const QString &resourceName);
    void Set_Position(int left, int top);

    // Clicks and menu commands.
    void Label_userapp_Click();
    void Picture_company_Click();
    void menu_form_Click();
    QString dateFormatsText() const;
    QString videoSourcesText() const;

    QMenu *debugMenu() const { return m_menuDebug; }
    QMenu *sourcesMenu() const { return m_menuSources; }

    // The program's video-source list text (nothing fills it).
    static inline QString s_videoSourceList;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *label(const QString &name, QWidget *parent);

    QString m_Description;
    int16_t m_Company_Logo = 0;
    int16_t m_Product_Logo = 0;
    QString m_appdata;
    QMenuBar *m_menuBar = nullptr;
    QMenu *m_menuForm = nullptr;
    QMenu *m_menuDebug = nullptr;
    QMenu *m_menuSources = nullptr;
    QLabel *m_Picture_company = nullptr;
    QLabel *m_Picture_product = nullptr;
    QLabel *m_Lbldescription = nullptr;
    QLabel *m_Lblversion = nullptr;
    QLabel *m_Lbl_filedate = nullptr;
    QLabel *m_Lbldisclaimer = nullptr;
    QLabel *m_Lbl_fourcc = nullptr;
    QLabel *m_Lbl_vexacap = nullptr;
    QLabel *m_Label_ControlBox = nullptr;
    QLabel *m_Lbl_VexaGraphics = nullptr;
    QLabel *m_Label_phidget_version = nullptr;
    QLabel *m_Lbl_IP = nullptr;
    QLabel *m_Label_userapp = nullptr;
};

// Fills the about box (created on first use) and shows it above the other windows.
void Do_about();
