// The chart renderer port on Qt WebEngine: a view that never shows on screen,
// with the rules of the output view's written pages, judging a chart file
// while the window goes on painting, and taking its picture from that view.
#pragma once

#include "platform/Ports.h"

namespace shb::qtport {

class Lifetime;

class QtChartRenderer : public ChartRenderer {
  public:
    // lifetime may be null (never ending).
    explicit QtChartRenderer(const Lifetime* lifetime = nullptr);
    ~QtChartRenderer() override;

    ChartTrial TryChart(const QString& path, bool takePicture) override;

  private:
    const Lifetime* lifetime_;
};

}  // namespace shb::qtport
