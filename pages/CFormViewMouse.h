#pragma once

#include <QWidget>

namespace r27 {

class DeviceConfiguration;

// The page of the pointing-device settings.
class CFormViewMouse : public QWidget {
    Q_OBJECT
public:
    explicit CFormViewMouse(QWidget* parent = nullptr);

    void ApplyLanguage();
    void LoadDefaults();

    DeviceConfiguration* device = nullptr;
};

} // namespace r27
