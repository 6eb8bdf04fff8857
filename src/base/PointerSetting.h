#pragma once

// The main window's pointer setting, set by the long commands.
class PointerSetting
{
public:
    enum Mode { Default = 0, Busy = 11, Custom = 99 };
    virtual ~PointerSetting() = default;
    virtual Mode pointer() const = 0;
    virtual void setPointer(Mode mode) = 0;
};
