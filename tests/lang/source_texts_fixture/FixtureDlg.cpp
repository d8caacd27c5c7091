// Read by lupdate in the source text test; never compiled.
#include <QCoreApplication>
#include <QDialog>

class FixtureDlg : public QDialog {
    Q_OBJECT
public:
    FixtureDlg()
    {
        setWindowTitle(tr("已翻译"));
        setToolTip(tr("未翻译"));
        setObjectName(QCoreApplication::translate("OtherContext", "另一个上下文"));
    }
};
