// The chart renderer port on Qt WebEngine: a view that never shows on screen,
// with the rules of the output view's written pages, judging a chart file
// while the window goes on painting.
#pragma once

#include "platform/Ports.h"

#include <memory>

namespace shb::qtport {

class Lifetime;

class QtChartRenderer : public ChartRenderer {
public:
    // lifetime may be null (never ending).
    explicit QtChartRenderer(const Lifetime* lifetime = nullptr);
    ~QtChartRenderer() override;

    ChartTrial TryChart(const QString& path) override;

private:
    class Stage;

    const Lifetime* lifetime_;
    // Made at the first trial and kept, so later trials find the web engine
    // warm; made anew after a page that stopped answering.
    std::unique_ptr<Stage> stage_;
};

}  // namespace shb::qtport
