#pragma once

#include <QWidget>

namespace r27 {

class DeviceConfiguration;

// The page of the custom bytes and the lock keys that signal the FN layers.
class CFormViewCustom : public QWidget {
    Q_OBJECT
public:
    explicit CFormViewCustom(QWidget* parent = nullptr);

    void ApplyLanguage();
    void LoadDefaults();

    DeviceConfiguration* device = nullptr;
};

} // namespace r27
