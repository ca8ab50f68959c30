#pragma once
// The member register opened over a test club: the subclass adds its members
// in SetUp and then calls makeWindow().
#include "members/hyxx.h"
#include "support/fixtures.h"

#include <QSignalSpy>
#include <functional>
#include <memory>

namespace velmo::test {

class RegisterFixture : public DbTest {
protected:
    void makeWindow() { w = std::make_unique<members::ThyxxForm>(*session, nullptr); }
    // Opens the register; `inside` runs while it is up.
    void openRegister(std::function<void(members::ThyxxForm&)> inside) {
        modal->on("hyxxForm", [&, inside](QDialog&) {
            inside(*w);
            return int(QDialog::Rejected);
        });
        w->run();
    }
    QStringList shown() const {
        QStringList out;
        for (int r = 0; r < w->ADODS_hyxx.recordCount(); ++r) out << w->ADODS_hyxx.text(r, "会员卡号");
        return out;
    }
    // Until every row of a list read in slices is in.
    void waitFetched() {
        QSignalSpy fetched(&w->ADODS_hyxx, &db::Dataset::fetched);
        if (w->ADODS_hyxx.reading()) {
            ASSERT_TRUE(fetched.wait(10000));
        }
    }
    std::unique_ptr<members::ThyxxForm> w;
};

} // namespace velmo::test
