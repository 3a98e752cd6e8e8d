#pragma once

#include <QLabel>

// The heading of a settings card: semi-bold, strong text.
class SectionTitle : public QLabel
{
    Q_OBJECT

public:
    explicit SectionTitle(const QString &title, QWidget *parent = nullptr);
};
