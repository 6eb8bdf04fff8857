/*
 * Supplies the desktop's opener as the default value of the overridable slot that
 * UrlOpener::current() reads.
 */
#include "UrlOpener.h"

#include <QDesktopServices>

namespace
{

class DesktopUrlOpener : public UrlOpener
{
public:
    bool openUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

} // namespace

Overridable<UrlOpener*>& UrlOpener::active()
{
    static DesktopUrlOpener real;
    static Overridable<UrlOpener*> active(&real);
    return active;
}
