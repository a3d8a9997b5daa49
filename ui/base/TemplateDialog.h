#pragma once
// A modal dialog built from a dialog template of the resource bundle: its size, title and
// controls, each at its rectangle with its text, found by its id. A push button closes the dialog
// with its own id unless the dialog handles the click itself; Esc and the window's close button
// close it with IDCANCEL, as the window system's dialogs do.

#include <QDialog>
#include <map>

class QAbstractButton;

class TemplateDialog : public QDialog {
public:
    // A template missing from the bundle gives an empty dialog that only Esc closes.
    explicit TemplateDialog(int templateId, QWidget* parent = nullptr);

    int TemplateId() const { return m_templateId; }
    // The control of that template id, or null.
    QWidget* Control(int id) const;
    template <class T>
    T* ControlAs(int id) const {
        return qobject_cast<T*>(Control(id));
    }
    // The first control of a kind that the template gives no id (-1), such as a progress bar.
    template <class T>
    T* FirstOfType() const {
        return findChild<T*>(QString(), Qt::FindDirectChildrenOnly);
    }

    void reject() override;

protected:
    // A push button of the template was clicked.
    virtual void OnButton(int id);

private:
    void Build();

    int m_templateId;
    std::map<int, QWidget*> m_controls;
};
