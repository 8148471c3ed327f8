#pragma once

#include <QWidget>

namespace r27 {

class DeviceConfiguration;

// The page on which the 176 macros are edited.
class CFormViewMacro : public QWidget {
    Q_OBJECT
public:
    explicit CFormViewMacro(QWidget* parent = nullptr);

    void ApplyLanguage();

    DeviceConfiguration* device = nullptr;
};

} // namespace r27
