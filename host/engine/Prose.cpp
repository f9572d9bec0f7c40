#include "Prose.h"

#include "Extract.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>

namespace shb::host {

using namespace Qt::StringLiterals;

namespace {

// ---------------------------------------------------------------- characters

bool IsDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}
bool IsLatin(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
bool IsBlank(QChar c) {
    return c == u' ' || c == u'\t';
}
bool IsIdeograph(QChar c) {
    return c.unicode() >= 0x3400 && c.unicode() <= 0x9FFF;
}
bool In(QChar c, QStringView set) {
    return set.contains(c);
}
bool DigitAt(const QString& s, qsizetype i) {
    return i >= 0 && i < s.size() && IsDigit(s[i]);
}

// Full-width digits and signs as ASCII, one kind of line break, plain spaces.
QString Normalize(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        QChar c = text[i];
        if (u == u'\r') {
            if (i + 1 < text.size() && text[i + 1] == u'\n') continue;
            c = u'\n';
        } else if ((u >= 0xFF10 && u <= 0xFF19) || (u >= 0xFF21 && u <= 0xFF3A) ||
                   (u >= 0xFF41 && u <= 0xFF5A)) {
            c = QChar(char16_t(u - 0xFEE0));
        } else if (u == 0xFF05) {
            c = u'%';
        } else if (u == 0xFF0E) {
            c = u'.';
        } else if (u == 0xFF0D || u == 0x2212) {
            c = u'-';
        } else if (u == 0xFF0B) {
            c = u'+';
        } else if (u == 0x3000 || u == 0xA0) {
            c = u' ';
        } else if (u == 0xFF0F) {
            c = u'/';
        } else if (u == 0xFF5C) {
            c = u'|';
        } else if (u == 0xFF1D) {
            c = u'=';
        } else if (u == 0xFFE5) {
            c = u'¥';
        }
        out += c;
    }
    return out;
}

// "8:00", "14：30": the colon of a clock time, no separator.
bool IsClockColon(const QString& s, qsizetype i) {
    if (i <= 0 || i + 2 >= s.size() || !In(s[i], u":：") || !IsDigit(s[i - 1]) ||
        !IsDigit(s[i + 1]) || !IsDigit(s[i + 2]) || (i + 3 < s.size() && IsDigit(s[i + 3])))
        return false;
    qsizetype h = i;
    while (h > 0 && IsDigit(s[h - 1])) --h;
    return i - h <= 2 && s.mid(h, i - h).toInt() <= 24 && s[i + 1] < u'6';
}

// The first or last colon that is not inside a clock time, or -1.
qsizetype ColonIn(const QString& s, bool last) {
    for (qsizetype k = 0; k < s.size(); ++k) {
        const qsizetype i = last ? s.size() - 1 - k : k;
        if (In(s[i], u":：") && !IsClockColon(s, i)) return i;
    }
    return -1;
}

// "占三成", "三成反对" are 30%; "成绩", "成本", "一成不变" are words.
QString TenthsAsPercent(const QString& s) {
    QString out = s;
    for (qsizetype i = out.size() - 1; i >= 1; --i) {
        if (out[i] != u'成') continue;
        const qsizetype d = QStringView(u"一二三四五六七八九").indexOf(out[i - 1]);
        const qsizetype two = out[i - 1] == u'两' ? 1 : -1;
        const int tenth = d >= 0    ? int(d) + 1
                          : two >= 0 ? 2
                                     : (IsDigit(out[i - 1]) ? out[i - 1].digitValue() : 0);
        if (tenth <= 0 ||
            (i >= 2 && (In(out[i - 2], u"〇零一二两三四五六七八九十百千万") || IsDigit(out[i - 2]))) ||
            (i + 1 < out.size() && In(out[i + 1], u"绩本交员立功长果为熟品就型年人都市分语效像形败不新")))
            continue;
        out.replace(i - 1, 2, QString::number(tenth * 10) + u'%');
    }
    return out;
}

// The longest of words that starts at pos; 0 when none does.
qsizetype MatchAny(const QString& s, qsizetype pos, const QStringList& words) {
    qsizetype best = 0;
    for (const QString& w : words)
        if (w.size() > best && QStringView(s).mid(pos).startsWith(w)) best = w.size();
    return best;
}
qsizetype MatchSuffixAny(const QString& s, const QStringList& words) {
    qsizetype best = 0;
    for (const QString& w : words)
        if (w.size() > best && w.size() < s.size() && s.endsWith(w)) best = w.size();
    return best;
}

// ---------------------------------------------------------------- word lists

QStringList Words(const QString& spaced) {
    return spaced.split(u' ', Qt::SkipEmptyParts);
}

const QStringList kMultipliers = Words(u"万亿 千万 百万 亿 万 千 百"_s);

double MultiplierFactor(const QString& m) {
    static const QHash<QString, double> factors{
        {u"万亿"_s, 1e12}, {u"千万"_s, 1e7}, {u"百万"_s, 1e6}, {u"亿"_s, 1e8},
        {u"万"_s, 1e4},    {u"千"_s, 1e3},   {u"百"_s, 1e2}};
    return factors.value(m, 1.0);
}

// Units written after a number. Multi-letter Latin units may follow a blank.
const QStringList kCjkUnits = Words(
    u"人民币 英寸 毫安时 毫安 美元 欧元 日元 英镑 港元 港币 韩元 千克 公斤 毫克 微克 公里 千米 厘米 毫米 平方米 "
    u"平米 "
    u"平方公里 平方千米 立方米 公顷 毫升 摄氏度 千瓦时 千瓦 兆瓦 小时 分钟 个月 人次 架次 学分 "
    u"课时 元 块 角 台 辆 个 件 人 次 位 名 户 家 套 本 部 场 所 只 头 匹 箱 瓶 袋 包 盒 条 张 棵 "
    u"株 份 篇 款 单 笔 项 例 座 栋 架 艘 列 粒 枚 支 把 双 杯 碗 顿 斤 克 吨 米 亩 升 度 ℃ ℉ ° "
    u"分 秒 天 岁 倍 票 页 章 首 集 点 步 册 幅 间 道 题 颗 朵 根 片 局 趟 遍 字 千卡 大卡 卡 分贝 "
    u"百分点 个百分点 %"_s);
const QStringList kLatinUnits = Words(
    u"kg mg km cm mm mmHg mAh km/h m/s min ms GB MB KB TB kW kWh MW mA "
    u"ml mL Hz kHz MHz GHz dB ppm USD RMB CNY °C °F"_s);
// Single letters count as a unit only right after the digits ("5m", "3t").
const QStringList kGluedLatinUnits = Words(u"m g t s h L W V k"_s);

// Words that make a number a label: years, months, ordinals, places in a series.
const QStringList kLabelSuffixes = Words(
    u"年度 年代 年级 年 月份 月 日 号 季度 周 期 届 班 组 队 批 代 世纪 楼 层 栋 区 车间 版 号线"_s);

// What a metric is called; a label ending in one of them carries the metric.
const QStringList kMetricWords = Words(
    u"销量 销售量 销售额 销售收入 营业额 营业收入 营收 收入 利润 净利润 成本 支出 费用 产量 产值 "
    u"数量 人数 人口 用户数 访问量 浏览量 点击量 下载量 票数 得分 分数 成绩 气温 温度 降水量 "
    u"降雨量 用电量 用水量 价格 房价 均价 工资 薪资 GDP 增长率 增速 占比 比例 份额 市场份额 "
    u"出口额 进口额 产出 库存 订单量 订单数 客流量 投资额 预算 面积 身高 体重 次数 平均气温 "
    u"平均温度 销售数量 业绩 金额 总额 数据 数值 平均分 总分 均分 及格率 优秀率 合格率 出勤率 "
    u"完成率 满意度 就业率 升学率 达标率 覆盖率 利用率 失业率 出生率 增加值 客单价 单价 售价 "
    u"零售额 交易额 成交量 成交额 播放量 阅读量 粉丝数 里程 时长 排放量 消费额 人均收入 "
    u"平均工资 平均分数 平均成绩 得票数 票数 产能 收益 收益率 回报率 毛利率 净利率 含量 海拔 高度 "
    u"长度 "
    u"客流 时速 车速 航速 存货 库存量 存量 储量 心率 血压 血糖 距离 深度 重量 重 面积 体积 容量 速度 投入 研发投入 出货量 发货量 交付量 保有量 使用量 消费量"_s);

// Words between a label and its value ("为", "上升至", …), stripped from labels.
const QStringList kConnectors = Words(
    u"分别是 分别为 分别有 分别 依次是 依次为 依次 大约是 大约为 大约有 大约 大概是 大概 约为 约是 "
    u"约有 约占 约 共计 共有 合计为 合计 总计 一共是 一共有 一共 共 达到了 达到 达 为 是 有 "
    u"占比为 占比是 占比 占到了 占到 占了 占 等于 上升至 上升到 上升为 上升了 上涨至 上涨到 上涨了 "
    u"增长至 增长到 增长为 增长了 增加至 增加到 增加了 增至 增到 下降至 下降到 下降为 下降了 "
    u"下滑至 下滑到 下跌至 下跌到 减少至 减少到 减少了 降至 降到 降为 降低到 降低至 升至 升到 升为 "
    u"涨至 涨到 涨了 跌至 跌到 跌了 回落至 回落到 回升至 回升到 变为 变成 提高到 提高至 提升到 "
    u"提升至 突破 超过 超出 接近 将近 近 超 逾 不足 不到 高达 已达 仅为 仅有 只有 仅 才 就 也 又 "
    u"则 "
    u"的 了 在 于 到 至 以 = ~ - — "
    u"销售了 卖了 卖出 售出 完成 实现 录得 盈利了 盈利 盈余 净赚 赚了 获利 增长 增加 上升 上涨 "
    u"下降 减少 下跌 提高 降低 同比增长 环比增长 同比 环比 增幅 涨幅 增速 生产 生产了 加工 加工了 "
    u"种植 种了 收获 收获了 捐款 捐了 借阅 借阅了 接待 接待了 招收 录取 花费 花了 用了 消耗 获得 "
    u"得到 "
    u"收到 销售 销售了 投入 节约 节省 回收 收集 运送 参加 参加了 参与 报名 借出 借出了 购买 购买了 "
    u"买了 买入 卖出了 售出了 得了 考了 拿了 得到了 得"_s);

const QStringList kLeadingFillers = Words(
    u"其中 另外 还有 以及 然后 其次 最后 并且 而且 但是 同时 此外 接着 左右 以上 以下 上下 选择 "
    u"每天 "
    u"每周 每月 每年 平均每天 今天 目前 现在 而 又 再 则 但 的"_s);

// "其他", "其余品牌": the rest, whatever the other items are called.
const QStringList kRestWords = Words(u"其他 其它 其余 剩余 剩下"_s);

const QStringList kTotalWords = Words(u"合计 总计 总和 共计 总数 总量 总共 小计 全部 总额 汇总"_s);

constexpr QStringView kEdgePunctuation =
    u" \t:：,，、;；.。!！?？=~～—-…\"'“”‘’「」『』《》【】•●▪◦■□◆◇*·";

// "①", "⑵", "❶": list markers.
bool IsCircledNumber(QChar c) {
    return (c.unicode() >= 0x2460 && c.unicode() <= 0x24FF) ||
           (c.unicode() >= 0x2776 && c.unicode() <= 0x2793);
}

QString StripEdges(QString s) {
    qsizetype a = 0;
    qsizetype b = s.size();
    while (a < b && (In(s[a], kEdgePunctuation) || IsCircledNumber(s[a]))) ++a;
    while (b > a && In(s[b - 1], kEdgePunctuation)) --b;
    s = s.mid(a, b - a);
    // An opening bracket left at the end, or a closing one at the start, belongs elsewhere.
    while (!s.isEmpty() && In(s.back(), u"(（[")) s.chop(1);
    while (!s.isEmpty() && In(s.front(), u")）]")) s.remove(0, 1);
    return s;
}

bool IsRate(const QString& unit) {
    return unit == u"%" || unit.endsWith(u"百分点") || unit == u"倍";
}

// Nothing but connectors: "同比增长", "增加了".
bool OnlyConnectors(QString s) {
    for (;;) {
        s = StripEdges(s);
        if (s.isEmpty()) return true;
        qsizetype n = 0;
        for (const QString& w : kConnectors)
            if (w.size() > n && s.endsWith(w)) n = w.size();
        if (!n) return false;
        s.chop(n);
    }
}

// Where a metric word ends with nothing but connectors after it ("市场占比为"), or -1.
qsizetype MetricEnd(const QString& s) {
    for (qsizetype e = s.size(); e >= 2 && e >= s.size() - 4; --e)
        if (MatchSuffixAny(u" "_s + s.left(e), kMetricWords) && OnlyConnectors(s.mid(e))) return e;
    return -1;
}

// Characters since the last punctuation mark, or blank not after a digit ("2019 年为").
qsizetype LastWordSize(const QString& s) {
    qsizetype i = s.size();
    while (i > 0 && (!In(s[i - 1], kEdgePunctuation) || (IsBlank(s[i - 1]) && DigitAt(s, i - 2))))
        --i;
    return s.size() - i;
}

// Strips connectors at the end and fillers at the start, again and again.
QString StripConnectors(QString s) {
    for (bool changed = true; changed;) {
        changed = false;
        const QString edged = StripEdges(s);
        if (edged != s) {
            s = edged;
            changed = true;
        }
        // A one-character word goes when it stands alone or two characters of its word
        // stay: "华为" keeps its "为"; a metric stays whole: "市场占比为" ends in "占比";
        // a negation keeps its verb: "未参加".
        static const QStringList negations = Words(u"未 不 没 没有 非 无"_s);
        if (const qsizetype n = MatchSuffixAny(s, kConnectors);
            n &&
            (n > 1 || LastWordSize(s) != 2 || In(s.back(), u"约仅逾近") ||
             (s.back() == u'的' && !IsIdeograph(s[s.size() - 2]))) &&
            !negations.contains(s.left(s.size() - n).section(u' ', -1))) {
            if (const qsizetype e = MetricEnd(s); e > s.size() - n) {
                if (e < s.size()) {
                    s.truncate(e);
                    changed = true;
                }
            } else {
                s.chop(n);
                changed = true;
            }
        }
        if (const qsizetype n = MatchAny(s, 0, kLeadingFillers);
            n && n < s.size() && (n > 1 || s.size() - n >= 2)) {
            s.remove(0, n);
            changed = true;
        }
    }
    return s;
}

// ---------------------------------------------------------------- numbers

// End of the thousands groups that follow a run of 1 to 3 digits ending at i, or i.
qsizetype ThousandsEnd(const QString& s, qsizetype runStart, qsizetype i) {
    if (i - runStart > 3 || i - runStart < 1) return i;
    while (i < s.size() && s[i] == u',' && DigitAt(s, i + 1) && DigitAt(s, i + 2) &&
           DigitAt(s, i + 3) && !DigitAt(s, i + 4))
        i += 4;
    return i;
}

struct Number {
    qsizetype start = 0;  // the sign included
    qsizetype end = 0;
    double value = 0;
    bool fractional = false;
    bool gluedDash = false;  // "苹果-120": maybe a dash, not a minus
};

std::optional<Number> ReadNumberAt(const QString& s, qsizetype i) {
    Number n;
    n.start = i;
    bool negative = false;
    if ((s[i] == u'-' || s[i] == u'+') && DigitAt(s, i + 1)) {
        const QChar before = i > 0 ? s[i - 1] : QChar(u' ');
        if (IsDigit(before) || IsLatin(before) || before == u'.') return std::nullopt;
        negative = s[i] == u'-';
        n.gluedDash = negative && IsIdeograph(before);
        ++i;
    } else if (s[i] == u'负' && DigitAt(s, i + 1)) {
        negative = true;
        ++i;
    } else if (QStringView(s).mid(i).startsWith(u"零下") && DigitAt(s, i + 2)) {
        negative = true;
        i += 2;
    }
    if (!DigitAt(s, i)) return std::nullopt;
    QString digits;
    const qsizetype runStart = i;
    while (DigitAt(s, i)) digits += s[i++];
    const qsizetype groupsEnd = ThousandsEnd(s, runStart, i);
    for (; i < groupsEnd; i += 4) digits += s.mid(i + 1, 3);
    if (i + 1 < s.size() && s[i] == u'.' && DigitAt(s, i + 1)) {
        digits += u'.';
        ++i;
        while (DigitAt(s, i)) digits += s[i++];
        n.fractional = true;
    }
    bool ok = false;
    const double v = digits.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    n.end = i;
    n.value = negative ? -v : v;
    return n;
}

bool NumberStartsAt(const QString& s, qsizetype i) {
    const QChar c = s[i];
    if (IsDigit(c)) return true;
    if (c == u'-' || c == u'+' || c == u'负') return DigitAt(s, i + 1);
    return c == u'零' && QStringView(s).mid(i).startsWith(u"零下") && DigitAt(s, i + 2);
}

QList<Number> NumbersIn(const QString& s) {
    QList<Number> list;
    for (qsizetype i = 0; i < s.size();) {
        if (NumberStartsAt(s, i)) {
            if (const std::optional<Number> n = ReadNumberAt(s, i)) {
                list.append(*n);
                i = n->end;
                continue;
            }
        }
        // A run of digits too long to be a number is passed over whole, not retried
        // from each of its digits.
        const bool digit = IsDigit(s[i]);
        ++i;
        while (digit && DigitAt(s, i)) ++i;
    }
    return list;
}

struct Unit {
    QString multiplier;
    QString base;
    qsizetype end = 0;
    QString Text() const { return multiplier + base; }
};

qsizetype MatchBaseUnit(const QString& s, qsizetype p, bool glued) {
    qsizetype n = MatchAny(s, p, kCjkUnits);
    qsizetype latin = MatchAny(s, p, kLatinUnits);
    if (glued) latin = std::max(latin, MatchAny(s, p, kGluedLatinUnits));
    // A Latin unit must end where the word ends: "5G" is a name, "5GB" a size.
    if (latin && p + latin < s.size() && IsLatin(s[p + latin])) latin = 0;
    return std::max(n, latin);
}

// "w" for 万 right after a number, not the start of a Latin word.
bool IsWanLetter(const QString& s, qsizetype p) {
    return p < s.size() && s[p] == u'w' && (p + 1 == s.size() || !IsLatin(s[p + 1]));
}

// The unit after a number that ends at pos ("万台", "%", "kg", "元/吨"); after "¥"
// or "$" the currency is the unit ("¥1.2万" → "万元", "¥5.5/斤" → "元/斤").
Unit ReadUnit(const QString& s, qsizetype pos, const QString& currency = {}) {
    Unit u;
    u.end = pos;
    qsizetype p = pos;
    if (p < s.size() && In(s[p], u"”’\"'")) ++p;  // "“120”箱"
    while (p < s.size() && IsBlank(s[p])) ++p;
    const bool glued = p == pos || (p == pos + 1 && !IsBlank(s[pos]));
    if (p < s.size() && In(s[p], u"多余")) ++p;  // "120多吨", "1200余人"
    qsizetype n = MatchBaseUnit(s, p, glued);
    if (!n) {
        if (const qsizetype m = MatchAny(s, p, kMultipliers)) {
            u.multiplier = s.mid(p, m);
            p += m;
            u.end = p;
            n = MatchBaseUnit(s, p, true);
        } else if (glued && IsWanLetter(s, p)) {
            u.multiplier = u"万"_s;  // "2.3w", as typed online
            u.end = ++p;
            n = MatchBaseUnit(s, p, true);
        }
    }
    if (!n && currency.isEmpty()) return u;
    if (n) {
        u.base = s.mid(p, n);
        p += n;
    } else {
        u.base = currency;
        p = u.end;
    }
    if (p + 1 < s.size() && In(s[p], u"/每")) {
        static const QStringList perTime = Words(u"年 月 天 日 周 人 小时"_s);
        const qsizetype per = std::max(MatchBaseUnit(s, p + 1, true), MatchAny(s, p + 1, perTime));
        if (per) {
            u.base += s.mid(p, per + 1);
            p += per + 1;
        }
    }
    u.end = p;
    return u;
}

// ---------------------------------------------------------------- Chinese numerals

constexpr QStringView kNumeralDigits = u"零一二三四五六七八九";

int NumeralDigit(QChar c) {
    if (c == u'两') return 2;
    if (c == u'〇') return 0;
    return int(kNumeralDigits.indexOf(c));
}

// "一百二十" → 120, "两千" → 2000, "一千五" → 1500, "三点五" → 3.5.
double NumeralValue(QStringView run) {
    double total = 0;
    double section = 0;
    double digit = 0;
    double lastFactor = 1;
    qsizetype i = 0;
    for (; i < run.size() && run[i] != u'点'; ++i) {
        const QChar c = run[i];
        const qsizetype magnitude = QStringView(u"十百千").indexOf(c);
        if (const int d = NumeralDigit(c); d >= 0) {
            digit = d;
        } else if (magnitude >= 0) {
            lastFactor = std::pow(10.0, double(magnitude + 1));
            section += (digit > 0 || c != u'十' ? std::max(digit, 1.0) : 1.0) * lastFactor;
            digit = 0;
        } else {
            lastFactor = c == u'万' ? 1e4 : 1e8;
            total = (total + section + digit) * lastFactor;
            section = digit = 0;
        }
    }
    // "一千五", "两万三": the last digit counts in the place below.
    if (digit > 0 && lastFactor >= 100 && i >= 2 && NumeralDigit(run[i - 2]) < 0)
        digit *= lastFactor / 10;
    double fraction = 0;
    double place = 0.1;
    for (++i; i < run.size(); ++i, place /= 10) fraction += NumeralDigit(run[i]) * place;
    return total + section + digit + fraction;
}

// "一百二十本", "两千元", "十二万元", "零下十度", "百分之六十": figures in Chinese numerals
// as digits, where a unit or the end of a phrase closes them; "一班", "第三季度", "三个
// 分店" keep their words.
QString DigitsForChineseFigures(const QString& s) {
    constexpr QStringView kFirst = u"一二两三四五六七八九十";
    constexpr QStringView kBody = u"〇零一二两三四五六七八九十百千万亿";
    const auto numeral = [](QChar c) { return NumeralDigit(c) >= 0; };
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size();) {
        const bool percent = QStringView(s).mid(i).startsWith(u"百分之");
        const qsizetype start = percent ? i + 3 : i;
        const QChar before = i > 0 ? s[i - 1] : QChar(u' ');
        if (start >= s.size() || !In(s[start], kFirst) || In(before, kBody) ||
            In(before, u"第周期初拜之") || IsDigit(before)) {
            out += s[i++];
            continue;
        }
        qsizetype end = start;
        while (end < s.size() && In(s[end], kBody)) ++end;
        if (end + 1 < s.size() && s[end] == u'点' && numeral(s[end + 1])) {
            end += 2;
            while (end < s.size() && numeral(s[end])) ++end;
        }
        // A trailing 万 or 亿 stays the multiplier of the unit: "十二万元" is 12 万元.
        qsizetype digitsEnd = end;
        while (digitsEnd > start + 1 && In(s[digitsEnd - 1], u"万亿")) --digitsEnd;
        const QStringView run = QStringView(s).mid(start, digitsEnd - start);
        const Unit unit = ReadUnit(s, digitsEnd);
        qsizetype next = percent ? digitsEnd : unit.end;
        while (next < s.size() && IsBlank(s[next])) ++next;
        const QChar after = next < s.size() ? s[next] : QChar(u'。');
        const bool closed = !IsDigit(after) && !In(after, u":：") && !In(after, kBody) &&
                            (!IsIdeograph(after) || In(after, u"和与及或左"));
        // "下午三点": a time of day, not a figure.
        const bool figure = percent || (unit.end > digitsEnd && unit.base != u"点") ||
                            (run.size() >= 2 && std::any_of(run.begin(), run.end(), [](QChar c) {
                                 return In(c, u"十百千万亿");
                             }));
        if (!closed || !figure) {
            out += s[i++];
            continue;
        }
        out += QString::number(NumeralValue(run), 'g', 15);
        if (percent) out += u'%';
        i = digitsEnd;
    }
    return out;
}

const QStringList kClockWords = Words(u"点 时"_s);

// "2018年", "1 月", "第3季度", "Q1", "5G", "2023-01": numbers that name an item.
bool IsLabelNumber(const QString& s, const Number& n, bool numberFollows) {
    const QChar before = n.start > 0 ? s[n.start - 1] : QChar(u' ');
    if (IsLatin(before) && numberFollows) return true;  // "Q1 120", but "OPPO15%" is a value
    if (In(before, u"-/.~～") && DigitAt(s, n.start - 2)) return true;
    qsizetype b = n.start - 1;
    while (b >= 0 && IsBlank(s[b])) --b;
    if (b >= 0 && In(s[b], u"第每")) return true;
    qsizetype a = n.end;
    while (a < s.size() && IsBlank(s[a])) ++a;
    if (a < s.size()) {
        if (MatchAny(s, a, kLabelSuffixes)) return true;
        if (a == n.end && In(s[a], u"-/~～") && DigitAt(s, a + 1)) return true;
        if (a == n.end && IsLatin(s[a]) && !MatchBaseUnit(s, a, true) && !IsWanLetter(s, a))
            return true;
    }
    // "上午8:00客流120人": hours and minutes of a clock time.
    if (IsClockColon(s, n.end) || IsClockColon(s, n.start - 1)) return true;
    // "下午3点，气温25度", "5点，22度": a time of day alone names the item.
    if (!n.fractional && n.value >= 0 && n.value <= 24 && a == n.end && a < s.size() &&
        MatchAny(s, a, kClockWords)) {
        static const QStringList partsOfDay =
            Words(u"凌晨 早上 早晨 上午 中午 下午 傍晚 晚上 夜间 夜里"_s);
        const QString lead = StripEdges(s.left(n.start));
        const bool clockOnly =
            lead.isEmpty() || std::any_of(partsOfDay.begin(), partsOfDay.end(),
                                          [&](const QString& w) { return lead.endsWith(w); });
        QString rest = StripEdges(s.mid(a + 1));
        if (rest.startsWith(u'钟')) rest.remove(0, 1);
        if (clockOnly && rest.isEmpty()) return true;
    }
    // "早上6点-2度": a time of day before the value.
    if (numberFollows && !n.fractional && n.value >= 0 && n.value <= 24 && a < s.size() &&
        MatchAny(s, a, kClockWords))
        return true;
    // "小米14：3999元": a number before the colon is part of the name.
    if (numberFollows && a < s.size() && In(s[a], u":：")) return true;
    // "产品1销售额101万元": a number between a name and what is measured.
    if (numberFollows && n.start > 0 &&
        (IsIdeograph(before) || (IsBlank(before) && n.start > 1 && IsLatin(s[n.start - 2]))) &&
        a == n.end && MatchAny(s, a, kMetricWords) && ReadUnit(s, n.end).end == n.end)
        return true;
    // "小米14 150": a number glued to its word, then straight another number.
    if (numberFollows && n.start > 0 && !IsBlank(before) && !In(before, u":：=") && a > n.end &&
        a < s.size() && NumberStartsAt(s, a))
        return true;
    // "iPhone 15 重171克", "小米14 售价3999元": a model number, then what is measured.
    if (numberFollows && n.start > 0 && a > n.end && a < s.size() &&
        (IsLatin(before) || IsIdeograph(before) ||
         (IsBlank(before) && n.start > 1 && IsLatin(s[n.start - 2])))) {
        qsizetype next = a;
        while (next < s.size() && !NumberStartsAt(s, next)) ++next;
        const QString word = StripConnectors(s.mid(a, next - a));
        if (next < s.size() && !word.isEmpty() && kMetricWords.contains(word)) return true;
    }
    if (!numberFollows) return false;
    // "2个月5.6kg", "3岁15kg": a figure glued to the value describes the item.
    if (const Unit u = ReadUnit(s, n.end);
        u.end > n.end && u.end < s.size() && !IsRate(u.base) && DigitAt(s, u.end))
        return true;
    // "（1）班42人": a number in brackets numbers the item.
    if (n.start > 0 && In(before, u"(（") && n.end < s.size() && In(s[n.end], u")）")) return true;
    // "一组（8人）平均分86": a figure in brackets describes the item.
    if (const qsizetype u = ReadUnit(s, n.end).end;
        n.start > 0 && In(before, u"(（") && u > n.end && u < s.size() && In(s[u], u")）"))
        return true;
    // "不足30分钟的有8人", "身高150厘米的有5人": a figure that describes the item.
    if (const qsizetype u = ReadUnit(s, n.end).end; u < s.size() && s[u] == u'的') return true;
    // "18岁以下120人", "90分以上 8人": a band of ages or scores names the item.
    static const QStringList bounds =
        Words(u"及以上 及以下 以上 以下 以内 之内 以外 之间 之后 以后 之前 以前 后 前"_s);
    if (MatchAny(s, ReadUnit(s, n.end).end, bounds)) return true;
    const bool year = !n.fractional && n.value >= 1900 && n.value <= 2100 && s[n.start] != u'-';
    return year && ReadUnit(s, n.end).end == n.end;
}

// ---------------------------------------------------------------- time expressions

constexpr QStringView kCjkNumerals = u"〇零一二两三四五六七八九十";

// Length of one time word at i ("2018年", "一月", "第三季度", "Q1", "上半年"), or 0.
qsizetype TimeTokenAt(const QString& s, qsizetype i) {
    static const QStringList fixed =
        (u"上半年 下半年 上旬 中旬 下旬 年初 年中 年末 年底 月初 月末 月底 春季 夏季 秋季 "
         u"冬季 "
         u"春节 国庆 元旦 今年 去年 前年 明年 本月 上月 本周 上周 周末 上年 上一年 上季度 上个月 "
         u"同期 "
         u"凌晨 早上 早晨 上午 中午 下午 傍晚 晚上 夜间 白天"_s)
            .split(u' ');
    static const QStringList afterDigits =
        u"年度 年代 年底 年初 年末 年中 年 月份 月底 月初 月末 月 日 号 季度 周 时 点钟 点"_s.split(
            u' ');
    static const QStringList afterNumerals = u"月份 月 季度 周 号"_s.split(u' ');
    static const QStringList afterOrdinal =
        (u"季度 季 周 月 年 期 届 天 日 名 次 轮 批 组 班 车间 小组 个 部分 阶段 代 号 节 课 单元"_s)
            .split(u' ');
    if (const qsizetype n = MatchAny(s, i, fixed)) return n;
    if (In(s[i], u"周") || QStringView(s).mid(i).startsWith(u"星期") ||
        QStringView(s).mid(i).startsWith(u"礼拜")) {
        const qsizetype w = s[i] == u'周' ? 1 : 2;
        if (i + w < s.size() && In(s[i + w], u"一二三四五六日天末")) return w + 1;
    }
    if ((s[i] == u'Q' || s[i] == u'H' || s[i] == u'q') && DigitAt(s, i + 1) && !DigitAt(s, i + 2))
        return 2;
    qsizetype p = i;
    const bool ordinal = s[i] == u'第';
    if (ordinal) ++p;
    const qsizetype numberStart = p;
    const bool digits = DigitAt(s, p);
    if (digits) {
        while (DigitAt(s, p)) ++p;
        if (!ordinal && IsClockColon(s, p)) return p + 3 - i;
        // 2023-01 or 2023/1/5
        if (p - numberStart == 4 && p + 1 < s.size() && In(s[p], u"-/.") && DigitAt(s, p + 1)) {
            while (p + 1 < s.size() && In(s[p], u"-/.") && DigitAt(s, p + 1)) {
                ++p;
                while (DigitAt(s, p)) ++p;
            }
            return p - i;
        }
    } else {
        while (p < s.size() && In(s[p], kCjkNumerals)) ++p;
    }
    if (p == numberStart) return 0;
    qsizetype q = p;
    while (digits && q < s.size() && IsBlank(s[q])) ++q;
    const QStringList& suffixes = ordinal ? afterOrdinal : digits ? afterDigits : afterNumerals;
    const qsizetype n = MatchAny(s, q, suffixes);
    // "1号线", "3号楼": a numbered place, not a day.
    if (n && s[q + n - 1] == u'号' && q + n < s.size() &&
        In(s[q + n], u"线楼院馆店机厂门口床房车库仓窗台桌位选队"))
        return 0;
    return n ? q + n - i : 0;
}

struct Span {
    qsizetype start = -1;
    qsizetype end = -1;
    bool Found() const { return start >= 0; }
};

// The first run of time words in s, blanks allowed between them.
Span FindTimeExpression(const QString& s) {
    for (qsizetype i = 0; i < s.size(); ++i) {
        // Not inside a number ("2.5年" is no year) or a Latin word.
        if (i > 0 && (IsDigit(s[i - 1]) || IsLatin(s[i - 1])) && (IsDigit(s[i]) || IsLatin(s[i])))
            continue;
        if (IsDigit(s[i]) && i > 1 && s[i - 1] == u'.' && IsDigit(s[i - 2])) continue;
        qsizetype n = TimeTokenAt(s, i);
        if (!n) continue;
        Span span{i, i + n};
        // "0-6时", "1~3月", "8:00-10:00": the start of a range belongs to it.
        if (i >= 2 && In(s[i - 1], u"-~～—至到") && IsDigit(s[i - 2]) && IsDigit(s[i])) {
            span.start = i - 1;
            while (span.start > 0 &&
                   (IsDigit(s[span.start - 1]) || IsClockColon(s, span.start - 1)))
                --span.start;
        }
        for (qsizetype p = span.end;;) {
            while (p < s.size() && IsBlank(s[p])) ++p;
            if (p >= s.size()) break;
            // "8:00-10:00": a span of clock times is one.
            if (In(s[p], u"-~～—至到") && IsDigit(s[p - 1]) && p + 1 < s.size() &&
                (n = TimeTokenAt(s, p + 1)) >= 4 && IsClockColon(s, p + n - 2)) {
                span.end = p + 1 + n;
                p = span.end;
                continue;
            }
            n = TimeTokenAt(s, p);
            if (!n) break;
            span.end = p + n;
            p = span.end;
        }
        return span;
    }
    return {};
}

// Splits at any of the characters.
QStringList SplitAny(const QString& s, QStringView separators, Qt::SplitBehavior behavior) {
    QStringList parts;
    qsizetype from = 0;
    for (qsizetype i = 0; i <= s.size(); ++i) {
        if (i == s.size() || In(s[i], separators)) {
            if (i > from || behavior == Qt::KeepEmptyParts) parts.append(s.mid(from, i - from));
            from = i + 1;
        }
    }
    return parts;
}

QString WithoutBlanks(QString s) {
    s.remove(u' ');
    s.remove(u'\t');
    return s;
}

bool IsTimeOnly(const QString& label) {
    const Span t = FindTimeExpression(label);
    return t.Found() && t.start == 0 && t.end == label.size();
}

// ---------------------------------------------------------------- labels

struct Label {
    QString text;
    QString heading;     // words before the label that name the whole chart
    QString metric;      // what the value measures ("销量")
    QString keptPrefix;  // words glued before a time label, kept for now ("北京2018年")
    QString words;       // all of it, as written
};

Label CleanLabel(const QString& raw) {
    Label l;
    QString s = StripEdges(raw);
    l.words = s;
    const qsizetype colon = ColonIn(s, true);
    if (colon >= 0) {
        const QString after = StripConnectors(s.mid(colon + 1));
        if (!after.isEmpty()) {
            l.heading = s.left(colon);
            s = after;
        } else {
            s = s.left(colon);
        }
    }
    s = StripConnectors(s);
    // "东部地区占全国GDP的52%": the share of a whole.
    if (const qsizetype share = s.indexOf(u'占');
        share > 0 && share + 1 < s.size() && In(s[share + 1], u"全总整所")) {
        l.metric = s.mid(share);
        s = StripConnectors(s.left(share));
    }
    // "(1)一班": a list number before the name; "（1）班" is the name.
    if (s.size() > 3 && In(s[0], u"(（") && IsDigit(s[1])) {
        qsizetype close = 1;
        while (close < s.size() && IsDigit(s[close])) ++close;
        if (close < s.size() && In(s[close], u")）") && !MatchAny(s, close + 1, kLabelSuffixes)) {
            const QString rest = StripConnectors(s.mid(close + 1));
            if (rest.size() >= 2) s = rest;
        }
    }
    // "冠军是小李": the rank is the order, the name the label.
    static const QStringList champions = Words(u"冠军是 冠军为 冠军 第一名是 第一名为"_s);
    for (qsizetype at = 0; at < s.size(); ++at)
        if (const qsizetype n = MatchAny(s, at, champions); n && s.size() - at - n >= 2) {
            s = StripConnectors(s.mid(at + n));
            break;
        }
    // "第一名张三", "第2名 华为": the rank is the order, the name the label.
    if (s.startsWith(u'第')) {
        qsizetype p = 1;
        while (p < s.size() && (IsDigit(s[p]) || In(s[p], kCjkNumerals))) ++p;
        if (p > 1 && p < s.size() && s[p] == u'名') {
            const QString rest = StripConnectors(s.mid(p + 1));
            if (!rest.isEmpty()) s = rest;
        }
    }
    // "小王今年28岁": the present is when, not what.
    static const QStringList present = Words(u"今年 今天 目前 现在 当前 如今"_s);
    if (const qsizetype n = MatchSuffixAny(s, present); n && s.size() - n >= 2)
        s = StripConnectors(s.chopped(n));
    const Span t = FindTimeExpression(s);
    if (t.Found()) {
        QString prefix = s.left(t.start);
        QString suffix = s.mid(t.end);
        const QString time = WithoutBlanks(s.mid(t.start, t.end - t.start));
        const QString strippedSuffix = StripConnectors(suffix);
        // "2021年招生", "2018年销量": words after a leading time say what is measured;
        // one glued character stays ("1号楼").
        // "星期一跑了3公里": a verb after the time, not part of it.
        const qsizetype w = l.words.indexOf(s.mid(t.start, t.end - t.start)) + (t.end - t.start);
        const bool verb = w > 0 && w + 1 < l.words.size() && suffix.size() == 1 &&
                          In(l.words[w + 1], u"了过着");
        if (strippedSuffix.isEmpty() || suffix.startsWith(u' ') || suffix.startsWith(u'的') || verb ||
            MatchSuffixAny(u" "_s + strippedSuffix, kMetricWords) ||
            kMetricWords.contains(strippedSuffix) ||
            (prefix.isEmpty() && strippedSuffix.size() >= 2 && !s.startsWith(u'第'))) {
            l.metric = strippedSuffix;
            suffix.clear();
        }
        if (!prefix.isEmpty() &&
            (In(prefix.back(), u"在于从自的是为 ,，") || prefix.trimmed().isEmpty() ||
             MatchSuffixAny(prefix, kConnectors))) {
            l.heading = l.heading.isEmpty() ? prefix : l.heading;
            prefix.clear();
        }
        l.keptPrefix = StripConnectors(prefix);
        l.text = StripEdges(l.keptPrefix + time + suffix);
        return l;
    }
    const qsizetype de = s.indexOf(u'的');
    if (de > 0 && de < s.size() - 1) {
        // "报名参加活动的一年级": a numbered group after 的 is the item.
        const QString after = StripConnectors(s.mid(de + 1));
        static const QStringList groups = Words(u"年级 班 组 队 车间 小组"_s);
        if (MatchSuffixAny(after, groups) && after.size() <= 4) {
            l.heading = s.left(de);
            s = after;
        } else {
            l.metric = after;
            s = s.left(de);
        }
    }
    l.text = StripConnectors(s);
    return l;
}

// "销售额（万元）": the unit a closing bracket names, taken off the text.
QString TakeBracketUnit(QString& s) {
    QString unit;
    for (const auto& [open, close] : {std::pair{u'（', u'）'}, std::pair{u'(', u')'}}) {
        if (!s.endsWith(close)) continue;
        const qsizetype o = s.lastIndexOf(open);
        if (o < 0) continue;
        QString inner = s.mid(o + 1, s.size() - o - 2).trimmed();
        if (inner.startsWith(u"单位")) inner = StripEdges(inner.mid(2));
        const Unit u = ReadUnit(inner, 0);
        if (!inner.isEmpty() &&
            (u.end == inner.size() || MatchAny(inner, 0, kMultipliers) == inner.size())) {
            unit = inner;
            s = StripEdges(s.left(o));
        }
    }
    return unit;
}

// A heading cleaned into a title: no trailing "如下", no requests to draw.
QString CleanTitle(QString s, QString* unitInBrackets) {
    static const QStringList requests =
        u"请 帮我 帮忙 画 绘制 生成 做个 做一个 制作 统计图"_s.split(u' ');
    static const QStringList tails =
        u"如下 分别是 分别为 分别 依次是 依次为 依次 数据如下 如下所示"_s.split(u' ');
    // "根据下面的数据制作条形统计图：某小学各年级近视人数": the request goes, the name stays.
    const auto isRequest = [](const QString& piece) {
        return std::any_of(requests.begin(), requests.end(),
                           [&](const QString& r) { return piece.contains(r); });
    };
    if (isRequest(s)) {
        const QStringList pieces = SplitAny(s, u"：:，,", Qt::SkipEmptyParts);
        s.clear();
        for (const QString& piece : pieces)
            if (!isRequest(piece)) s = piece;
    }
    s = StripEdges(s);
    static const QStringList leads =
        (u"比较一下 对比一下 比较 对比 统计一下 展示一下 看一下 显示 下表是 下面是 以下是 下图是 "
         u"根据 据统计 经统计 调查显示 调查结果显示 统计显示 数据显示 结果显示"_s)
            .split(u' ');
    if (const qsizetype n = MatchAny(s, 0, leads)) s.remove(0, n);
    // "在公司的收入中": the place words around a heading.
    if (s.startsWith(u'在') && s.size() > 3) s.remove(0, 1);
    if (s.size() > 3 && In(s.back(), u"中里") && !In(s[s.size() - 2], u"初高集期其")) s.chop(1);
    for (bool changed = true; changed;) {
        changed = false;
        if (const qsizetype n = MatchSuffixAny(s, tails)) {
            s.chop(n);
            changed = true;
        }
        const QString stripped = StripEdges(s);
        if (stripped != s) {
            s = stripped;
            changed = true;
        }
        while (!s.isEmpty() && In(s.back(), u"在于从自的是为")) {
            s.chop(1);
            changed = true;
        }
    }
    const QString unit = TakeBracketUnit(s);
    if (unitInBrackets && !unit.isEmpty()) *unitInBrackets = unit;
    return s;
}

// ---------------------------------------------------------------- collecting pairs

struct Pair {
    Label label;
    double value = 0;
    Unit unit;
    bool gluedDash = false;
    bool remark = false;  // "比去年多20", "同比增长8%": said about another figure
    bool total = false;   // "合计135人", "一共花了210元"
    int sentence = 0;
};

struct Found {
    QString title;         // "标题：…"
    QString unit;          // "单位：…" or a bracket in a heading
    QString headingTitle;  // the leading phrase
    QList<Pair> pairs;
    QString pendingLabel;  // a segment with words and no value, waiting for one
    int sentence = 0;
    QStringList listed;  // the names of the last "分别" list
};

// Takes "标题：…" and "单位：…" out of the text.
QString TakeExplicitSettings(QString text, Found& found) {
    const auto take = [&](const QStringList& keys, bool wholeLine) -> QString {
        for (const QString& key : keys) {
            qsizetype at = text.indexOf(key);
            while (at >= 0) {
                qsizetype p = at + key.size();
                while (p < text.size() && IsBlank(text[p])) ++p;
                if (p < text.size() && In(text[p], u"：:为是叫=")) {
                    ++p;
                    qsizetype end = p;
                    const QStringView stops = wholeLine ? u"\n" : u"\n，,；;。)）、 ";
                    while (end < text.size() && !In(text[end], stops)) ++end;
                    QString value = text.mid(p, end - p);
                    qsizetype from = at;
                    if (from > 0 && In(text[from - 1], u"(（")) --from;
                    if (end < text.size() && In(text[end], u")）")) ++end;
                    text.remove(from, end - from);
                    return StripEdges(value);
                }
                at = text.indexOf(key, at + 1);
            }
        }
        return {};
    };
    found.title = take({u"图表标题"_s, u"标题"_s, u"题目"_s}, true);
    found.unit = take({u"计量单位"_s, u"单位"_s}, false);
    return text;
}

// Words before a value that make it a loss: "亏损200万元" is -200.
const QStringList kLossWords = Words(u"净亏损 亏损了 亏损 亏了 亏"_s);

// Where "比"/"较" starts a difference ("小王比小李多", "比去年增长了", "较上月下降"), or -1.
qsizetype ComparisonAt(const QString& raw) {
    static const QStringList notComparisons =
        Words(u"比例 比重 比率 占比 同比 环比 对比 相比 比赛 比较 比分 计较 较为 比值 比如"_s);
    static const QStringList changes = Words(
        u"多 少 高 低 增加 减少 增长 下降 上升 提高 降低 提升 增多 减 涨 跌 上涨 下跌 快 慢 贵 "
        u"便宜 大 小 长 短 重 轻 强 弱 领先 落后 超出 高出 多出 少出 低出"_s);
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (!In(raw[i], u"比较")) continue;
        const bool partOfWord =
            std::any_of(notComparisons.begin(), notComparisons.end(), [&](const QString& w) {
                const qsizetype at = raw.indexOf(w, std::max<qsizetype>(0, i - 1));
                return at >= 0 && at <= i && at + w.size() > i;
            });
        if (partOfWord) continue;
        QString tail = raw.mid(i + 1);
        while (!tail.isEmpty() && In(tail.back(), u"了出约近超 ")) tail.chop(1);
        if (!tail.isEmpty() && MatchSuffixAny(u" "_s + tail, changes)) return i;
    }
    return -1;
}

void AddPair(Found& found, const QString& rawLabel, const Number& n, const Unit& unit) {
    Pair p;
    p.value = n.value;
    p.sentence = found.sentence;
    QString raw = StripEdges(rawLabel);
    // "香蕉每斤4元": the price per unit of the item.
    if (const qsizetype per = raw.lastIndexOf(u'每');
        per > 0 && MatchBaseUnit(raw, per + 1, true) == raw.size() - per - 1)
        raw = StripEdges(raw.left(per));
    if (const qsizetype loss = MatchSuffixAny(raw, kLossWords)) {
        raw.chop(loss);
        p.value = -std::abs(p.value);
    }
    const bool rate = IsRate(unit.base);
    if (const qsizetype at = ComparisonAt(raw); at >= 0) {
        // "北京比上年增长5.2%" is Beijing's growth; "小王比小李多500元" only a difference.
        const QString against = raw.mid(at + 1);
        if (rate && at > 0 && FindTimeExpression(against).Found() &&
            !FindTimeExpression(raw.left(at)).Found())
            raw = raw.left(at);
        else
            p.remark = true;
    }
    // "同比下降2.1%": a fall in a rate is below zero; "下降到90台" is no fall of 90.
    static const QStringList falls = Words(u"下降 下滑 下跌 减少 降低 回落 减 降"_s);
    if (rate) {
        QString tail = raw;
        while (tail.endsWith(u'了')) tail.chop(1);
        if (MatchSuffixAny(u" "_s + tail, falls)) p.value = -std::abs(p.value);
    }
    // "营收120亿元，同比增长8%": a rate after a figure in another unit speaks of it.
    const Pair* previous = found.pairs.isEmpty() ? nullptr : &found.pairs.last();
    if (rate && !raw.isEmpty() && OnlyConnectors(raw) && previous &&
        previous->sentence == p.sentence && previous->unit.base != unit.base)
        p.remark = true;
    // "小明一共花了210元": a total of the items.
    static const QStringList totals = Words(u"一共 总共 共计 合计 总计 总和 小计 累计 总数"_s);
    p.total = std::any_of(totals.begin(), totals.end(),
                          [&](const QString& w) { return raw.contains(w); });
    p.label = CleanLabel(raw);
    const QString pending = found.pendingLabel;
    found.pendingLabel.clear();
    if (!pending.isEmpty()) {
        if (p.label.text.isEmpty() || OnlyConnectors(raw)) {
            p.label = CleanLabel(pending);
        } else if (IsTimeOnly(WithoutBlanks(StripEdges(pending))) && !IsTimeOnly(p.label.text)) {
            // "2019年，全国汽车销量为2576.9万辆": the year names the item.
            p.label.metric = p.label.text;
            p.label.text = WithoutBlanks(StripEdges(pending));
        } else if (found.pairs.isEmpty() && found.headingTitle.isEmpty()) {
            found.headingTitle = pending;
        }
    }
    p.unit = unit;
    p.gluedDash = n.gluedDash;
    found.pairs.append(p);
}

// A count in digits or in Chinese numerals ("12", "十二"; "日" as the seventh day of a week).
struct Count {
    int value = 0;
    qsizetype length = 0;
    bool chinese = false;
};

Count ReadCount(const QString& s, qsizetype i, bool weekday) {
    constexpr QStringView kDigits = u"零一二三四五六七八九";
    if (DigitAt(s, i)) {
        qsizetype p = i;
        while (DigitAt(s, p)) ++p;
        if (p - i > 4) return {};
        return {s.mid(i, p - i).toInt(), p - i, false};
    }
    const auto digit = [&](qsizetype k) {
        if (k >= s.size()) return -1;
        if (s[k] == u'两') return 2;
        return int(kDigits.indexOf(s[k]));
    };
    if (weekday && i < s.size() && In(s[i], u"日天")) return {7, 1, true};
    const int a = digit(i);
    const bool tenNext = i + 1 < s.size() && s[i + 1] == u'十';
    if (a >= 1 && !tenNext) return {a, 1, true};
    if (i >= s.size() || (s[i] != u'十' && !(a >= 1 && tenNext))) return {};
    qsizetype p = s[i] == u'十' ? i + 1 : i + 2;
    const int tens = s[i] == u'十' ? 1 : a;
    const int ones = digit(p);
    if (ones >= 1) ++p;
    return {tens * 10 + std::max(ones, 0), p - i, true};
}

QString WriteCount(int v, bool chinese, bool weekday) {
    constexpr QStringView kDigits = u"零一二三四五六七八九";
    if (!chinese) return QString::number(v);
    if (weekday && v == 7) return u"日"_s;
    if (v < 10) return kDigits.mid(v, 1).toString();
    return (v >= 20 ? kDigits.mid(v / 10, 1).toString() : QString()) + u"十"_s +
           (v % 10 ? kDigits.mid(v % 10, 1).toString() : QString());
}

// "1-6月", "2019年至2023年", "一至六月", "周一到周五", "2016-2020": one label per step,
// when there are that many values.
QStringList ExpandRange(const QString& item, qsizetype count, QString* before, QString* after) {
    static const QStringList joins = Words(u"- ~ ～ — 至 到"_s);
    static const QStringList suffixes = Words(u"年度 年 月份 月 日 号 季度 周"_s);
    static const QStringList prefixes = Words(u"第 周 星期 礼拜"_s);
    for (qsizetype i = 0; i < item.size(); ++i) {
        if (i > 0 && (IsDigit(item[i - 1]) || In(item[i - 1], kCjkNumerals))) continue;
        qsizetype p = i;
        const QString prefix = item.mid(p, MatchAny(item, p, prefixes));
        const bool weekday = !prefix.isEmpty() && prefix != u"第";
        p += prefix.size();
        const Count a = ReadCount(item, p, weekday);
        if (!a.length) continue;
        p += a.length;
        const QString firstSuffix = item.mid(p, MatchAny(item, p, suffixes));
        p += firstSuffix.size();
        const qsizetype join = MatchAny(item, p, joins);
        if (!join) continue;
        p += join;
        if (!prefix.isEmpty() && QStringView(item).mid(p).startsWith(prefix)) p += prefix.size();
        const Count b = ReadCount(item, p, weekday);
        if (!b.length || b.chinese != a.chinese) continue;
        p += b.length;
        QString unit = item.mid(p, MatchAny(item, p, suffixes));
        const qsizetype end = p + unit.size();
        if (unit.isEmpty()) unit = firstSuffix;
        const bool years = !a.chinese && a.value >= 1900 && b.value <= 2100;
        if (unit.isEmpty() && prefix.isEmpty()) {
            if (!years) continue;
            unit = u"年"_s;
        }
        if (b.value - a.value + 1 != count) continue;
        QStringList labels;
        for (int k = a.value; k <= b.value; ++k)
            labels.append(prefix + WriteCount(k, a.chinese, weekday) + unit);
        *before = item.left(i);
        *after = item.mid(end);
        return labels;
    }
    return {};
}

// Labels a text implies by a count: four quarters, twelve months, seven days, or
// "一二三班" said at once.
QStringList ImpliedLabels(const QString& text, qsizetype count) {
    QStringList labels;
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype end = i;
        while (end < text.size() && In(text[end], u"一二三四五六七八九")) ++end;
        if (end - i == count && count >= 2 && end < text.size() && IsIdeograph(text[end])) {
            const QString suffix = text.mid(end, MatchAny(text, end, kLabelSuffixes));
            if (suffix.isEmpty()) break;
            for (qsizetype k = i; k < end; ++k) labels.append(text[k] + suffix);
            return labels;
        }
        i = end;
    }
    // "前四个月", "前三季度": the first months or quarters of the year.
    for (const QString& first : {u"前%1个月"_s, u"前%1月"_s, u"前%1个季度"_s, u"前%1季度"_s}) {
        if (count < 2 || count > 12 || (first.contains(u'季') && count > 4)) continue;
        if (!text.contains(first.arg(WriteCount(int(count), true, false))) &&
            !text.contains(first.arg(count)))
            continue;
        for (qsizetype k = 1; k <= count; ++k)
            labels.append(first.contains(u'季')
                              ? u"第"_s + WriteCount(int(k), true, false) + u"季度"_s
                              : u"%1月"_s.arg(k));
        return labels;
    }
    if (count == 4 && text.contains(u"季度")) {
        // As the text writes them: "第一季度" or "一季度".
        const QString lead = text.contains(u"第一季度") || !text.contains(u"一季度") ? u"第"_s : QString();
        for (const QChar n : QStringView(u"一二三四")) labels.append(lead + n + u"季度"_s);
    } else if ((count == 12 && text.contains(u'月')) || (count == 6 && text.contains(u"上半年"))) {
        for (qsizetype m = 1; m <= count; ++m) labels.append(u"%1月"_s.arg(m));
    } else if (count == 6 && text.contains(u"下半年")) {
        for (qsizetype m = 7; m <= 12; ++m) labels.append(u"%1月"_s.arg(m));
    } else if ((count == 7 && (text.contains(u"一周") || text.contains(u"每天"))) ||
               (count == 5 && text.contains(u"工作日"))) {
        for (qsizetype d = 0; d < count; ++d)
            labels.append(u"周"_s + QStringView(u"一二三四五六日")[d]);
    }
    return labels;
}

// Records the names a "分别" list gave, for a clause after it that names none.
bool ListTaken(Found& found, qsizetype count) {
    found.listed.clear();
    for (qsizetype i = found.pairs.size() - count; i < found.pairs.size(); ++i)
        found.listed.append(found.pairs[i].label.text);
    return true;
}

// "苹果、香蕉和橘子的销量分别是120、80和60吨"; what follows the values after a comma
// ("，占营收比例分别为5%、6.2%") is left in rest.
bool TakeRespectively(const QString& sentence, Found& found, QString& rest) {
    qsizetype at = sentence.indexOf(u"分别");
    if (at < 0) at = sentence.indexOf(u"依次");
    if (at < 0) return false;
    QString right = sentence.mid(at + 2);
    // Words allowed around the values: "约120", "每平方米6.5万元", "¥80".
    static const QStringList around =
        Words(u"大约 约为 约 将近 接近 近 超过 不足 高达 达到 左右 以上 人民币"_s);
    QList<std::pair<Number, Unit>> values;
    QString currency;
    // "分别加工零件150个、135个": what was done comes before the first value.
    qsizetype start = 0;
    while (start < right.size() && !NumberStartsAt(right, start) &&
           !In(right[start], u"、，,;；¥$"))
        ++start;
    QString verb = right.left(start);
    if (const qsizetype per = verb.indexOf(u'每'); per >= 0 && MatchBaseUnit(verb, per + 1, true))
        verb.truncate(per);
    verb = OnlyConnectors(verb) ? QString() : StripConnectors(verb);
    if (verb.size() > 6) return false;
    for (qsizetype p = start; p < right.size();) {
        if (In(right[p], u" \t、，,和与及;；:：。.为是有达到约共计占")) {
            ++p;
        } else if (In(right[p], u"¥$")) {
            currency = right[p] == u'$' ? u"美元"_s : u"元"_s;
            ++p;
        } else if (const qsizetype w = MatchAny(right, p, around)) {
            p += w;
        } else if (const qsizetype per =
                       right[p] == u'每' ? MatchBaseUnit(right, p + 1, true) : 0) {
            p += per + 1;
        } else if (NumberStartsAt(right, p)) {
            const std::optional<Number> n = ReadNumberAt(right, p);
            if (!n) return false;
            const Unit u = ReadUnit(right, n->end, currency);
            values.append({*n, u});
            p = u.end;
        } else {
            // Words after a comma start a clause of their own.
            qsizetype comma = p;
            while (comma > start && !In(right[comma - 1], u"，,;；")) --comma;
            if (values.size() < 2 || comma == start || comma <= values.last().second.end)
                return false;
            rest = right.mid(comma);
            right.truncate(comma);
            break;
        }
    }
    if (values.size() < 2) return false;
    QString left = sentence.left(at);
    QString before;
    QString after;
    if (const QStringList labels = ExpandRange(left, values.size(), &before, &after);
        !labels.isEmpty()) {
        // "2016至2020年我国粮食产量": the range becomes the labels, the rest names the chart.
        const QString metric = after.isEmpty() && !verb.isEmpty() ? verb : StripConnectors(after);
        if (found.headingTitle.isEmpty() && found.pairs.isEmpty())
            found.headingTitle = StripConnectors(before) + metric;
        for (qsizetype i = 0; i < labels.size(); ++i) {
            const Unit u =
                values[i].second.Text().isEmpty() ? values.last().second : values[i].second;
            AddPair(found, labels[i], values[i].first, u);
            found.pairs.last().label.metric = metric;
        }
        return ListTaken(found, labels.size());
    }
    if (const QStringList labels = ImpliedLabels(left, values.size()); !labels.isEmpty()) {
        // "2023年各季度GDP增速分别为…": the items are named by the count alone.
        if (found.headingTitle.isEmpty() && found.pairs.isEmpty()) found.headingTitle = left;
        for (qsizetype i = 0; i < labels.size(); ++i) {
            const Unit u =
                values[i].second.Text().isEmpty() ? values.last().second : values[i].second;
            AddPair(found, labels[i], values[i].first, u);
        }
        return ListTaken(found, labels.size());
    }
    // "香蕉和橘子" holds two items, "及格率" none: a joining word splits only while
    // items are missing.
    const auto split = [&](const QString& text) {
        QStringList list;
        for (const QString& item : SplitAny(text, u"、，,/", Qt::SkipEmptyParts))
            if (!StripEdges(item).isEmpty()) list.append(item);
        for (qsizetype i = 0; i < list.size() && list.size() < values.size(); ++i) {
            qsizetype at = 1;
            while (at < list[i].size() && !In(list[i][at], u"和与及跟")) ++at;
            if (at + 1 < list[i].size()) {
                list.insert(i + 1, list[i].mid(at + 1));
                list[i].truncate(at);
            }
        }
        return list;
    };
    QStringList items = split(left);
    QString measured;
    const qsizetype firstComma =
        std::min(left.indexOf(u'，') < 0 ? left.size() : left.indexOf(u'，'),
                 left.indexOf(u',') < 0 ? left.size() : left.indexOf(u','));
    const qsizetype lastComma = std::max(left.lastIndexOf(u'，'), left.lastIndexOf(u','));
    const QString preamble = StripConnectors(left.left(firstComma));
    const QStringList times = split(left.left(firstComma));
    const QString subject = StripConnectors(left.mid(firstComma + 1));
    if (times.size() == values.size() && firstComma < left.size() && !subject.isEmpty() &&
        split(subject).size() == 1 && std::all_of(times.begin(), times.end(), [](const QString& t) {
            return IsTimeOnly(WithoutBlanks(StripEdges(t)));
        })) {
        // "2022年和2023年，A产品销量分别为200件和260件": the times are the items, what
        // follows them is measured.
        items = times;
        measured = subject;
    } else if ((items.size() != values.size() || IsTimeOnly(WithoutBlanks(preamble))) &&
               firstComma < left.size() && !preamble.contains(u'、') &&
               split(left.mid(firstComma + 1)).size() == values.size()) {
        // "今年，北京、上海和广州的房价分别为…": before the first comma, when.
        items = split(left.mid(firstComma + 1));
        if (found.headingTitle.isEmpty() && found.pairs.isEmpty()) found.headingTitle = preamble;
    } else if (items.size() != values.size() && lastComma > 0 &&
               !left.mid(lastComma).contains(u'、') &&
               split(left.left(lastComma)).size() == values.size()) {
        // "种了白菜、萝卜、青菜、菠菜，面积分别为…": after the last comma, what is measured.
        items = split(left.left(lastComma));
        measured = StripConnectors(left.mid(lastComma + 1));
    }
    if (items.size() != values.size()) {
        // "…，占营收比例分别为5%、6.2%、7.5%": the names of the list before.
        if (items.size() > 1 || found.listed.size() != values.size()) return false;
        const QString metric = StripConnectors(left);
        for (qsizetype i = 0; i < values.size(); ++i) {
            AddPair(found, found.listed[i], values[i].first, values[i].second);
            found.pairs.last().label.metric = metric;
        }
        return ListTaken(found, values.size());
    }
    // "北京、上海、广州三地": the count after the last name is no part of it.
    static const QStringList groups =
        u"地 个城市 个地区 个省 家公司 个部门 个班 种 个 家 等 人 名 位 所 座"_s.split(u' ');
    static constexpr QStringView kCounted = u"个种家项款位名地所座类人省市国县城区校";
    for (QString& item : items) {
        const qsizetype de = item.indexOf(u'的');
        QString head = de < 0 ? item : item.left(de);
        qsizetype end = head.size();
        if (const qsizetype g = MatchSuffixAny(head, groups)) end -= g;
        qsizetype start = end;
        while (start > 0 && In(head[start - 1], kCjkNumerals)) --start;
        // "C三个方案": a count and what is counted after the name.
        for (qsizetype i = 1; start == end && i + 1 < head.size(); ++i)
            if (In(head[i], kCjkNumerals) && !In(head[i - 1], kCjkNumerals) &&
                In(head[i + 1], kCounted))
                start = i;
        if ((start < end || head.endsWith(u'等')) && start > 0)
            item = head.left(start) + (de < 0 ? QString() : item.mid(de));
    }
    // The last item may carry the metric: "橘子的销量", "2020年销量", "橘子销量",
    // even with a year and a unit: "德国2023年GDP（万亿美元）".
    if (const QString unit = TakeBracketUnit(items.last()); !unit.isEmpty() && found.unit.isEmpty())
        found.unit = unit;
    const qsizetype metric = MatchSuffixAny(StripConnectors(items.last()), kMetricWords);
    QString metricWord = measured.isEmpty() ? verb : measured;
    if (metric && !items.last().contains(u'的')) {
        QString last = StripConnectors(items.last());
        metricWord = last.right(metric);
        items.last() = last.left(last.size() - metric);
        const Span year = FindTimeExpression(items.last());
        if (year.start > 0 && year.end == items.last().size() && !IsTimeOnly(items.first())) {
            metricWord.prepend(items.last().mid(year.start));
            items.last().truncate(year.start);
        }
    }
    const Unit lastUnit = values.last().second;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const Unit u = values[i].second.Text().isEmpty() ? lastUnit : values[i].second;
        AddPair(found, items[i], values[i].first, u);
        if (!metricWord.isEmpty()) found.pairs.last().label.metric = metricWord;
    }
    return ListTaken(found, items.size());
}

// "从2015年到2020年，某县的贫困人口从12万人减少到0.5万人": two times, then two figures.
bool TakeFromTo(const QString& sentence, Found& found) {
    static const QStringList joins = Words(u"到 至 - ~ —"_s);
    const qsizetype from = std::max(sentence.indexOf(u'从'), sentence.indexOf(u'由'));
    if (from < 0) return false;
    const qsizetype start = from + 1;
    const qsizetype firstEnd = start < sentence.size() ? TimeTokenAt(sentence, start) : 0;
    if (!firstEnd) return false;
    const qsizetype join = MatchAny(sentence, start + firstEnd, joins);
    const qsizetype second = start + firstEnd + join;
    const qsizetype secondEnd =
        join && second < sentence.size() ? TimeTokenAt(sentence, second) : 0;
    if (!secondEnd) return false;
    const QString rest = sentence.mid(second + secondEnd);
    QList<Number> values;
    const QList<Number> numbers = NumbersIn(rest);
    for (qsizetype i = 0; i < numbers.size(); ++i)
        if (!IsLabelNumber(rest, numbers[i], i + 1 < numbers.size())) values.append(numbers[i]);
    if (values.size() != 2 || FindTimeExpression(rest).Found()) return false;
    QString metric = StripConnectors(rest.left(values.first().start));
    if (metric.size() > 1 && In(metric.back(), u"从由"))
        metric = StripConnectors(metric.chopped(1));
    if (found.headingTitle.isEmpty() && found.pairs.isEmpty()) found.headingTitle = metric;
    const QStringList labels{sentence.mid(start, firstEnd), sentence.mid(second, secondEnd)};
    for (qsizetype i = 0; i < 2; ++i) {
        AddPair(found, WithoutBlanks(labels[i]), values[i], ReadUnit(rest, values[i].end));
        found.pairs.last().label.metric = metric;
    }
    return true;
}

// "（8人）", "(约3.5万元)": a figure with its unit in brackets, said in passing.
const QRegularExpression& BracketedFigure() {
    // "（90分及以上）", "（80-89分）" are bands that name the item, and stay.
    static const QRegularExpression re(
        u"[(（][约近]?\\d+(\\.\\d+)?[^\\d.()（）以及至到~～-]{1,4}[)）]"_s);
    return re;
}

// One stretch between separators: "2018年销量为500万台", "苹果 120 香蕉 80".
void TakeSegment(const QString& segment, Found& found) {
    const QList<Number> numbers = NumbersIn(segment);
    // "小明1分钟跳绳成绩：第一次102": figures before the colon belong to the heading.
    const qsizetype colon = ColonIn(segment, false);
    const bool valueAfterColon = colon >= 0 && !numbers.isEmpty() && numbers.last().start > colon;
    qsizetype cursor = 0;
    qsizetype added = 0;
    bool unnamed = false;
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        const Number& n = numbers[i];
        if (n.start < cursor || (valueAfterColon && n.start < colon) ||
            IsLabelNumber(segment, n, i + 1 < numbers.size()))
            continue;
        QString raw = segment.mid(cursor, n.start - cursor);
        // "舞蹈社35人和合唱团42人": a joining word right after a figure starts the next item.
        if (cursor > 0 && !raw.isEmpty() && In(raw[0], u"和与及") && StripEdges(raw).size() > 2)
            raw.remove(0, 1);
        raw.remove(BracketedFigure());
        // "受访者中约有60%支持": a group before the figure, the name after it.
        const QString stripped = StripConnectors(raw);
        unnamed = OnlyConnectors(raw) || (stripped.size() >= 3 && stripped.endsWith(u'中'));
        // "¥120", "$5"
        QString currency;
        const QString trimmed = raw.trimmed();
        if (!trimmed.isEmpty() && In(trimmed.back(), u"¥$")) {
            currency = trimmed.back() == u'$' ? u"美元"_s : u"元"_s;
            raw = trimmed.chopped(1);
        }
        const Unit unit = ReadUnit(segment, n.end, currency);
        AddPair(found, raw, n, unit);
        // "2023年提升1.4个百分点至21.5%": the change is a remark, the level the value.
        if (added && unnamed && (raw.contains(u'至') || raw.contains(u'到'))) {
            Pair& change = found.pairs[found.pairs.size() - 2];
            if (change.unit.base.endsWith(u"百分点") && IsRate(unit.base)) {
                found.pairs.last().label = change.label;
                found.pairs.last().remark = false;
                change.remark = true;
            }
        }
        cursor = unit.end;
        // "全班40人中，男生占六成": the whole the items are taken from.
        static const QStringList among = Words(u"中 之中 当中"_s);
        if (MatchAny(segment, cursor, among) && cursor + 3 >= segment.size())
            found.pairs.last().total = true;
        ++added;
    }
    if (!added) {
        const QString words = StripEdges(segment);
        if (!words.isEmpty()) found.pendingLabel = words;
    } else if (added == 1 && unnamed) {
        // "有45%的人选择了A方案": the name comes after the figure.
        static const QStringList who =
            Words(u"的人 的学生 的同学 的用户 的受访者 的家庭 的员工 的居民 的顾客 的"_s);
        static const QStringList verbs =
            Words(u"选择了 选择 选了 选 喜欢 认为 支持 表示 来自 使用 偏好 是 为"_s);
        QString after = StripEdges(segment.mid(cursor));
        after.remove(0, MatchAny(after, 0, who));
        // "支持" alone is what they chose; "支持A方案" names A方案.
        if (const qsizetype v = MatchAny(after, 0, verbs); v < after.size()) after.remove(0, v);
        after = StripConnectors(after);
        if (!after.isEmpty() && !NumbersIn(after).size())
            found.pairs.last().label = CleanLabel(after);
    }
}

QStringList SplitSegments(const QString& line) {
    QStringList segments;
    QString current;
    qsizetype numberEnd = 0;  // commas before it separate thousands
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (IsDigit(c) && (i == 0 || (!IsDigit(line[i - 1]) && line[i - 1] != u','))) {
            qsizetype run = i;
            while (DigitAt(line, run)) ++run;
            numberEnd = ThousandsEnd(line, i, run);
        }
        bool split = In(c, u"，；;。、！!？?\n");
        if (c == u',')
            split = i >= numberEnd;
        else if (c == u'.')
            split = !(DigitAt(line, i - 1) && DigitAt(line, i + 1));
        if (split) {
            segments.append(current);
            current.clear();
        } else {
            current += c == u'|' ? QChar(u' ') : c;
        }
    }
    segments.append(current);
    return segments;
}

// ---------------------------------------------------------------- tables

struct Cell {
    double value = 0;
    Unit unit;
};

std::optional<Cell> NumericCell(const QString& text) {
    QString s = text.trimmed();
    QString currency;
    if (!s.isEmpty() && In(s.front(), u"¥$")) {
        currency = s.front() == u'$' ? u"美元"_s : u"元"_s;
        s = s.mid(1).trimmed();
    }
    if (s.isEmpty() || !NumberStartsAt(s, 0)) return std::nullopt;
    const std::optional<Number> n = ReadNumberAt(s, 0);
    if (!n) return std::nullopt;
    Cell cell{n->value, ReadUnit(s, n->end, currency)};
    if (cell.unit.end != s.size() && !s.mid(cell.unit.end).trimmed().isEmpty()) return std::nullopt;
    return cell;
}

QStringList SplitCells(const QString& line, QChar delimiter) {
    QString s = line.trimmed();
    if (delimiter == u'|') {
        if (s.startsWith(u'|')) s.remove(0, 1);
        if (s.endsWith(u'|')) s.chop(1);
    }
    QStringList cells;
    if (delimiter == u' ') {
        cells = SplitAny(s, u" \t", Qt::SkipEmptyParts);
    } else if (delimiter == u',') {
        cells = SplitAny(s, u",，", Qt::KeepEmptyParts);
    } else {
        cells = s.split(delimiter);
    }
    for (QString& c : cells) {
        c = c.trimmed();
        if (c.size() >= 2 && c.startsWith(u'"') && c.endsWith(u'"')) c = c.mid(1, c.size() - 2);
    }
    return cells;
}

bool IsRuleRow(const QString& line) {
    for (const QChar c : line)
        if (!In(c, u"|-:+= \t")) return false;
    return true;
}

// "销量(万台)" → "销量" with the unit "万台".
QString HeaderName(const QString& cell, QString* unit) {
    QString found;
    QString name = CleanTitle(cell, &found);
    if (name.isEmpty()) name = cell;
    if (!found.isEmpty() && unit && unit->isEmpty()) *unit = found;
    return name;
}

bool LooksLikeTime(const QString& cell) {
    const std::optional<Cell> n = NumericCell(cell);
    if (n && n->unit.Text().isEmpty() && n->value >= 1900 && n->value <= 2100) return true;
    return IsTimeOnly(WithoutBlanks(cell));
}

struct Table {
    QStringList labels;
    QList<Series> series;
    QList<QList<Unit>> units;  // per series, per value
    QString unit;              // from the header
};

std::optional<Table> ReadTable(const QList<QStringList>& rows) {
    const qsizetype width = rows.first().size();
    const auto numericFrom = [](const QStringList& row, qsizetype from) {
        for (qsizetype i = from; i < row.size(); ++i)
            if (!NumericCell(row[i])) return false;
        return from < row.size();
    };
    bool header = width >= 2;
    for (qsizetype i = 1; i < width && header; ++i)
        header = !NumericCell(rows.first()[i]) && !rows.first()[i].isEmpty();
    if (!header && width >= 3 && rows.size() >= 2) {
        // Years over the columns ("城市 2021 2022") head a table of named rows,
        // although they read as numbers; one such column is a figure ("南区 2050").
        bool years = !rows.first().first().isEmpty() && !NumericCell(rows.first().first());
        for (qsizetype i = 1; i < width && years; ++i) years = LooksLikeTime(rows.first()[i]);
        for (qsizetype r = 1; r < rows.size() && years; ++r)
            years = !rows[r].isEmpty() && !NumericCell(rows[r].first());
        header = years;
    }
    QList<QStringList> body = header ? rows.mid(1) : rows;
    if (body.isEmpty()) return std::nullopt;
    // Every body row: a label then numbers, or numbers only under a header of labels.
    const qsizetype rowWidth = body.first().size();
    bool labelled = true;
    bool bare = header && rowWidth == width;
    for (const QStringList& row : body) {
        if (row.size() != rowWidth) return std::nullopt;
        labelled = labelled && numericFrom(row, 1) && !row.first().isEmpty();
        bare = bare && numericFrom(row, 0);
    }
    Table t;
    const auto column = [&](qsizetype c) {
        Series s;
        QList<Unit> units;
        for (const QStringList& row : body) {
            const Cell cell = *NumericCell(row[c]);
            s.values.append(cell.value);
            units.append(cell.unit);
        }
        t.series.append(s);
        t.units.append(units);
    };
    // Rows of bare numbers under a row of labels, unless the first column holds years.
    bool firstColumnTimes = true;
    for (const QStringList& row : body)
        firstColumnTimes = firstColumnTimes && LooksLikeTime(row.first());
    if (bare && !(labelled && firstColumnTimes)) {
        // A row of labels over rows of numbers.
        for (const QString& h : rows.first()) t.labels.append(HeaderName(h, &t.unit));
        for (qsizetype r = 0; r < body.size(); ++r) {
            Series s{body.size() > 1 ? u"系列%1"_s.arg(r + 1) : QString(), {}};
            QList<Unit> units;
            for (const QString& c : body[r]) {
                const Cell cell = *NumericCell(c);
                s.values.append(cell.value);
                units.append(cell.unit);
            }
            t.series.append(s);
            t.units.append(units);
        }
        return t;
    }
    if (!labelled || rowWidth < 2) return std::nullopt;
    if (!header) {
        // No header: only a block of several number columns counts as a table.
        if (rowWidth < 3 || body.size() < 2) return std::nullopt;
        for (const QStringList& row : body) t.labels.append(row.first());
        for (qsizetype c = 1; c < rowWidth; ++c) {
            column(c);
            t.series.last().name = u"系列%1"_s.arg(c);
        }
        return t;
    }
    // The header names the number columns; it may leave out the corner cell.
    const qsizetype offset = width == rowWidth ? 1 : width == rowWidth - 1 ? 0 : -1;
    if (offset < 0) return std::nullopt;
    QStringList names;
    for (qsizetype i = offset; i < width; ++i) names.append(HeaderName(rows.first()[i], &t.unit));
    bool namesAreTimes = true;
    bool labelsAreTimes = true;
    for (const QString& n : names) namesAreTimes = namesAreTimes && LooksLikeTime(n);
    for (const QStringList& row : body)
        labelsAreTimes = labelsAreTimes && LooksLikeTime(row.first());
    const bool across =
        (body.size() == 1 && names.size() >= 2) || (namesAreTimes && !labelsAreTimes);
    if (across) {
        // Items run along the header; each row is one series.
        t.labels = names;
        for (const QStringList& row : body) {
            Series s{HeaderName(row.first(), &t.unit), {}};
            QList<Unit> units;
            for (qsizetype c = 1; c < rowWidth; ++c) {
                const Cell cell = *NumericCell(row[c]);
                s.values.append(cell.value);
                units.append(cell.unit);
            }
            t.series.append(s);
            t.units.append(units);
        }
        return t;
    }
    for (const QStringList& row : body) t.labels.append(row.first());
    for (qsizetype c = 1; c < rowWidth; ++c) {
        column(c);
        t.series.last().name = names[c - 1];
    }
    return t;
}

std::optional<Table> FindTable(const QStringList& lines) {
    for (const QChar delimiter : {QChar(u'\t'), QChar(u'|'), QChar(u','), QChar(u' ')}) {
        QList<QStringList> rows;
        bool fits = true;
        for (const QString& line : lines) {
            if (delimiter == u'|' && IsRuleRow(line)) continue;
            const bool has = delimiter == u' ' || line.contains(delimiter) ||
                             (delimiter == u',' && line.contains(u'，'));
            const QStringList cells = SplitCells(line, delimiter);
            if (!has || cells.size() < 2) {
                fits = false;
                break;
            }
            rows.append(cells);
        }
        if (fits && rows.size() >= 2)
            if (std::optional<Table> t = ReadTable(rows)) return t;
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- units

// One unit for the chart: the common one, or values scaled to the most used multiplier.
QString UnifyUnits(QList<QList<double>*> values, const QList<QList<Unit>>& units) {
    QHash<QString, int> baseCount;
    for (const QList<Unit>& list : units)
        for (const Unit& u : list)
            if (!u.base.isEmpty()) ++baseCount[u.base];
    QString base;
    int best = 0;
    for (auto it = baseCount.cbegin(); it != baseCount.cend(); ++it)
        if (it.value() > best || (it.value() == best && it.key() < base)) {
            best = it.value();
            base = it.key();
        }
    // Values in another base unit (a remark in %, say) are never scaled.
    const auto scalable = [&](const Unit& u) { return u.base.isEmpty() || u.base == base; };
    QHash<QString, int> multiplierCount;
    for (const QList<Unit>& list : units)
        for (const Unit& u : list)
            if (scalable(u)) ++multiplierCount[u.multiplier];
    QString multiplier;
    best = -1;
    for (auto it = multiplierCount.cbegin(); it != multiplierCount.cend(); ++it) {
        const bool smaller = MultiplierFactor(it.key()) < MultiplierFactor(multiplier);
        if (it.value() > best || (it.value() == best && smaller)) {
            best = it.value();
            multiplier = it.key();
        }
    }
    const double target = MultiplierFactor(multiplier);
    for (qsizetype s = 0; s < units.size(); ++s)
        for (qsizetype i = 0; i < units[s].size(); ++i) {
            const double factor = MultiplierFactor(units[s][i].multiplier);
            if (factor != target && scalable(units[s][i])) {
                double& v = (*values[s])[i];
                v = v * factor / target;
                v = std::round(v * 1e6) / 1e6;
            }
        }
    return multiplier + base;
}

// ---------------------------------------------------------------- putting it together

// Where the item lies in a first label that carries more than the others ("小明语文"
// among "数学", "英语"; "某公司A产品" or "A产品手机" among "B产品"; "数学成绩 小明"
// among "小红"); not found when it is all item.
Span LikeItemIn(const QString& first, const QStringList& others) {
    static const QStringList subjects = Words(
        u"语文 数学 英语 外语 物理 化学 生物 历史 地理 政治 道德与法治 科学 体育 音乐 美术 "
        u"信息技术 综合实践"_s);
    constexpr QStringView kSequence = u"〇零一二两三四五六七八九十甲乙丙丁戊己庚辛壬癸男女东南西北";
    const auto allOthers = [&](const auto& test) {
        return !others.isEmpty() && std::all_of(others.begin(), others.end(), test);
    };
    if (allOthers([&](const QString& o) { return subjects.contains(o); }))
        if (const qsizetype n = MatchSuffixAny(first, subjects))
            return {first.size() - n, first.size()};
    // Items told apart by a number, letter or sign: "二班", "B产品".
    const auto isSign = [&](QChar c) { return In(c, kSequence) || IsDigit(c) || IsLatin(c); };
    const auto signs = [&](const QString& s) {
        qsizetype i = s.startsWith(u'第') ? 1 : 0;
        while (i < s.size() && isSign(s[i])) ++i;
        return i;
    };
    if (!others.isEmpty()) {
        const qsizetype n = signs(others.first());
        const QString tail = others.first().mid(n);
        if (n > 0 && !tail.isEmpty() &&
            allOthers([&](const QString& o) { return signs(o) == n && o.mid(n) == tail; })) {
            for (qsizetype at = first.indexOf(tail); at >= n; at = first.indexOf(tail, at + 1)) {
                const Span item{at - n, at + tail.size()};
                bool signed_ = true;
                for (qsizetype i = item.start; i < at; ++i)
                    signed_ =
                        signed_ && (isSign(first[i]) || (i == item.start && first[i] == u'第'));
                if (!signed_ || (item.start > 0 && isSign(first[item.start - 1]))) continue;
                const bool before = item.start >= 2 && first[item.start - 1] != u'第';
                const bool after = first.size() - item.end >= 2;
                if ((item.start == 0 || before) && (item.end == first.size() || after) &&
                    (before || after))
                    return item;
            }
        }
    }
    // A verb ends what goes before the item: "学校图书馆上个月借出故事书" among "科技书".
    if (!others.isEmpty()) {
        qsizetype shortest = first.size();
        qsizetype longest = 0;
        for (const QString& o : others) {
            shortest = std::min(shortest, o.size());
            longest = std::max(longest, o.size());
        }
        for (qsizetype at = first.size() - shortest; at >= 2 && first.size() - at <= longest;
             --at) {
            const QString before = first.left(at);
            qsizetype n = 0;
            for (const QString& w : kConnectors)
                if ((w.size() >= 2 || In(w[0], u"有是在了")) && w.size() > n &&
                    w.size() + 2 <= at && before.endsWith(w))
                    n = w.size();
            if (n) return {at, first.size()};
        }
    }
    // A heading a blank away: "数学成绩 小明".
    const qsizetype blank = first.lastIndexOf(u' ');
    if (blank > 0 && blank + 1 < first.size() && IsIdeograph(first[blank - 1]) &&
        IsIdeograph(first[blank + 1]) &&
        allOthers([](const QString& o) { return !o.contains(u' '); }))
        return {blank + 1, first.size()};
    return {};
}

// Lengths of the metrics that end a label, longest first: "日客流量", then "客流量".
QList<qsizetype> MetricLengths(const QString& text) {
    static const QStringList modifiers =
        Words(u"平均 人均 日均 月均 年均 日 月 年 总 全年 单日 每日 每月 每天 年度 月度"_s);
    QList<qsizetype> lengths;
    const qsizetype n = MatchSuffixAny(text, kMetricWords);
    if (!n) return lengths;
    if (const qsizetype m = MatchSuffixAny(text.chopped(n), modifiers); m && n + m < text.size())
        lengths.append(n + m);
    lengths.append(n);
    return lengths;
}

// "小明身高" among "小红", "小刚"; "A产品销量" among "B产品": the length of a metric only
// the first name carries, the rest as long as the others; 0 when there is none.
qsizetype LoneMetricLength(const QString& first, const QStringList& others) {
    const qsizetype n = MatchSuffixAny(first, kMetricWords);
    const bool alike = n > 0 && !others.isEmpty() &&
                       std::all_of(others.begin(), others.end(), [&](const QString& o) {
                           return o.size() == first.size() - n && !kMetricWords.contains(o) &&
                                  !MatchSuffixAny(o, kMetricWords);
                       });
    return alike ? n : 0;
}

ChartData FromTable(Table t, const Found& found, const QString& titleLine) {
    ChartData data;
    data.labels = t.labels;
    QList<QList<double>*> values;
    for (Series& s : t.series) values.append(&s.values);
    const QString cellUnit = UnifyUnits(values, t.units);
    data.series = t.series;
    QString bracketUnit;
    data.title = !found.title.isEmpty() ? found.title : CleanTitle(titleLine, &bracketUnit);
    data.unit = !found.unit.isEmpty() ? found.unit
                : !t.unit.isEmpty()   ? t.unit
                : !cellUnit.isEmpty() ? cellUnit
                                      : bracketUnit;
    if (data.title.isEmpty() && data.series.size() == 1) data.title = data.series.first().name;
    return data;
}

ChartData FromPairs(Found& found);

// The metric every pair of a sentence names, or empty.
QString SharedMetric(const QList<Pair>& group) {
    const QString metric = group.first().label.metric;
    for (const Pair& p : group)
        if (p.label.metric != metric) return {};
    return metric;
}

// "1月份 收入5000元 支出3200元\n2月份 收入5200元 支出3500元": sentences alike, each an
// item with its first figure, then figures named the same in every sentence: one
// series per figure.
std::optional<ChartData> FromSeriesGroups(const Found& found) {
    QList<QList<Pair>> groups;
    for (const Pair& p : found.pairs) {
        if (groups.isEmpty() || groups.last().first().sentence != p.sentence)
            groups.append(QList<Pair>());
        groups.last().append(p);
    }
    if (groups.size() < 2 || groups.first().size() < 2) return std::nullopt;
    // "北京：最高气温32℃，最低气温22℃\n广州：最高气温35℃，最低气温27℃": the same names
    // in every sentence; the heading of each, if any, names its item, else each
    // sentence is a series.
    const auto names = [](const QList<Pair>& g) {
        QStringList list;
        for (const Pair& p : g) list.append(p.label.text);
        return list;
    };
    if (std::all_of(groups.begin(), groups.end(),
                    [&](const QList<Pair>& g) { return names(g) == names(groups.first()); }) &&
        !names(groups.first()).contains(QString()) &&
        names(groups.first()).removeDuplicates() == 0) {
        QStringList headings;
        for (const QList<Pair>& g : groups)
            headings.append(StripConnectors(g.first().label.heading));
        const bool headed = !headings.contains(QString()) && headings.removeDuplicates() == 0;
        ChartData data;
        const qsizetype across = headed ? groups.first().size() : groups.size();
        const qsizetype along = headed ? groups.size() : groups.first().size();
        data.labels = headed ? headings : names(groups.first());
        QList<QList<Unit>> units;
        for (qsizetype j = 0; j < across; ++j) {
            Series s{headed ? groups.first()[j].label.text : SharedMetric(groups[j]), {}};
            if (s.name.isEmpty()) s.name = u"系列%1"_s.arg(j + 1);
            units.append(QList<Unit>());
            for (qsizetype i = 0; i < along; ++i) {
                const Pair& p = headed ? groups[i][j] : groups[j][i];
                s.values.append(p.value);
                units.last().append(p.unit);
            }
            data.series.append(s);
        }
        QStringList seriesNames;
        for (qsizetype j = 1; j < data.series.size(); ++j) seriesNames.append(data.series[j].name);
        data.series.first().name.chop(LoneMetricLength(data.series.first().name, seriesNames));
        // Each series in its own unit; the chart says the first one's.
        for (qsizetype j = data.series.size() - 1; j >= 0; --j)
            data.unit = UnifyUnits({&data.series[j].values}, {units[j]});
        if (!found.unit.isEmpty()) data.unit = found.unit;
        QString bracketUnit;
        data.title =
            !found.title.isEmpty() ? found.title : CleanTitle(found.headingTitle, &bracketUnit);
        if (data.unit.isEmpty()) data.unit = bracketUnit;
        return data;
    }
    QSet<QString> items;
    for (const QList<Pair>& g : groups) {
        if (g.size() != groups.first().size() || items.contains(g.first().label.text))
            return std::nullopt;
        items.insert(g.first().label.text);
        for (qsizetype j = 1; j < g.size(); ++j)
            if (g[j].label.text != groups.first()[j].label.text ||
                g[j].label.text == g.first().label.text || g[j].label.text.isEmpty())
                return std::nullopt;
    }
    Found main = found;
    main.pairs.clear();
    for (const QList<Pair>& g : groups) main.pairs.append(g.first());
    // "一班男生20人，女生22人；二班男生18人，女生25人": the first figure's name, as long as
    // the other figures' names, follows every item.
    const QString& firstText = main.pairs.first().label.text;
    qsizetype common = firstText.size();
    for (const Pair& p : main.pairs) {
        const QString& t = p.label.text;
        qsizetype k = 0;
        while (k < common && k < t.size() &&
               t[t.size() - 1 - k] == firstText[firstText.size() - 1 - k])
            ++k;
        common = std::min(k, t.size() - 1);
    }
    const QString& otherName = groups.first()[1].label.text;
    common = std::min(common, otherName.size());
    if (common > 0 &&
        std::all_of(groups.first().begin() + 1, groups.first().end(),
                    [&](const Pair& p) { return p.label.text.size() == common; }) &&
        !MatchSuffixAny(u" "_s + firstText.right(common), kLabelSuffixes) &&
        std::all_of(main.pairs.begin(), main.pairs.end(),
                    [](const Pair& p) { return p.label.metric.isEmpty(); }))
        for (Pair& p : main.pairs) {
            p.label.metric = p.label.text.right(common);
            p.label.text.chop(common);
        }
    ChartData data = FromPairs(main);
    if (data.labels.size() != groups.size()) return std::nullopt;
    for (qsizetype j = 1; j < groups.first().size(); ++j) {
        Series s{groups.first()[j].label.text, {}};
        QList<Unit> units;
        for (const QList<Pair>& g : groups) {
            s.values.append(g[j].value);
            units.append(g[j].unit);
        }
        UnifyUnits({&s.values}, {units});
        data.series.append(s);
    }
    // A title taken from the first figure's name speaks of all of them: "收入与支出".
    if (data.title == data.series.first().name) {
        QStringList names;
        for (const Series& s : data.series) names.append(s.name);
        data.title = names.size() == 2 ? names.join(u'与') : names.join(u'、');
    }
    return data;
}

ChartData FromPairs(Found& found) {
    QList<Pair>& pairs = found.pairs;
    // "评委给出的分数：9.2、9.5、8.8": one name before a list of bare numbers heads them all.
    const auto unnamed = [](const Pair& p) { return p.label.text.isEmpty(); };
    // "2024年1月~5月出口额：2950；2780；3050" names them by a range.
    if (pairs.size() >= 3 && !unnamed(pairs.first()) &&
        std::all_of(pairs.begin() + 1, pairs.end(), unnamed)) {
        Label& head = pairs.first().label;
        QString before;
        QString after;
        QStringList labels = ExpandRange(head.words, pairs.size(), &before, &after);
        head.heading =
            labels.isEmpty() ? head.words : StripConnectors(before) + StripConnectors(after);
        if (labels.isEmpty()) labels = ImpliedLabels(head.words, pairs.size());
        head.text.clear();
        head.metric.clear();
        for (qsizetype i = 0; i < labels.size(); ++i) pairs[i].label.text = labels[i];
    }
    // A total is not an item of its own; a number without a name among named ones is noise.
    const bool named = !std::all_of(pairs.begin(), pairs.end(), unnamed);
    pairs.removeIf([&](const Pair& p) {
        return kTotalWords.contains(p.label.text) || (named && p.label.text.isEmpty());
    });
    pairs.removeIf([](const Pair& p) { return p.remark; });
    if (!std::all_of(pairs.begin(), pairs.end(), [](const Pair& p) { return p.total; }))
        pairs.removeIf([](const Pair& p) { return p.total; });
    if (std::optional<ChartData> several = FromSeriesGroups(found)) return *several;
    ChartData data;
    // "二月份营业额为50万元，三月份为60万元，增加了20%": a rate among figures in
    // another unit is a remark, not an item ("猪150头" among "鸡1200只" is one).
    QHash<QString, int> bases;
    for (const Pair& p : pairs)
        if (!p.unit.base.isEmpty()) ++bases[p.unit.base];
    if (bases.size() > 1) {
        const auto top = std::max_element(bases.cbegin(), bases.cend());
        const QString main = top.key();
        if (top.value() >= 2 && std::count(bases.cbegin(), bases.cend(), top.value()) == 1)
            pairs.removeIf([&](const Pair& p) {
                return !p.unit.base.isEmpty() && p.unit.base != main && IsRate(p.unit.base);
            });
    }
    if (pairs.isEmpty()) return data;
    // "某市2018年 15，2019年 17": the words before the first year name the chart.
    bool othersAreTimes = pairs.size() >= 2;
    for (qsizetype i = 1; i < pairs.size(); ++i)
        othersAreTimes = othersAreTimes && IsTimeOnly(pairs[i].label.text);
    Label& first = pairs.first().label;
    if (othersAreTimes && !first.keptPrefix.isEmpty()) {
        // Under a heading of its own ("…平均气温：甲地春季15℃") the words name the series.
        if (first.heading.isEmpty())
            first.heading = first.keptPrefix;
        else if (first.metric.isEmpty())
            first.metric = first.keptPrefix;
        first.text = first.text.mid(first.keptPrefix.size());
    }
    // "2020年生产零件5000个，2021年6200个": what follows the first time is measured.
    if (const Span t = FindTimeExpression(first.text);
        othersAreTimes && t.start == 0 && t.end < first.text.size()) {
        const QString rest = StripConnectors(first.text.mid(t.end));
        if (first.metric.isEmpty() && !OnlyConnectors(rest)) first.metric = rest;
        first.text.truncate(t.end);
    }
    // "这批货中一等品占五成，二等品…", "小区里养狗的有120户，养猫的…": the whole the first
    // item is picked from is no part of its name.
    if (pairs.size() >= 2) {
        const qsizetype k = std::max(first.text.lastIndexOf(u'中'), first.text.lastIndexOf(u'里'));
        if (k >= 2 && first.text.size() - k > 2 && !In(first.text[k + 1], u"小学心部间央等型年国文") &&
            std::none_of(pairs.begin() + 1, pairs.end(),
                         [&](const Pair& p) { return p.label.text.contains(first.text[k]); })) {
            first.heading += first.text.left(k + 1);
            first.text.remove(0, k + 1);
        }
    }
    // "今年三月份 8.5，四月份 15.2", "2022年第一季度 5.2，第二季度 3.8": the year is said
    // once, before the first item; a named year goes to the title.
    static const QStringList relative =
        u"今年 去年 前年 明年 本年 本月 上月 本周 上周"_s.split(u' ');
    const auto yearAt = [](const QString& text) {
        const qsizetype t = DigitAt(text, 0) ? TimeTokenAt(text, 0) : 0;
        return t && text[t - 1] == u'年' ? t : 0;
    };
    if (const qsizetype n = MatchAny(first.text, 0, relative);
        n && n < first.text.size() && othersAreTimes &&
        std::none_of(pairs.begin() + 1, pairs.end(),
                     [&](const Pair& p) { return p.label.text.startsWith(first.text.left(n)); })) {
        first.text.remove(0, n);
    } else if (const qsizetype y = yearAt(first.text);
               y && othersAreTimes && IsTimeOnly(first.text.mid(y)) &&
               std::none_of(pairs.begin() + 1, pairs.end(),
                            [&](const Pair& p) { return yearAt(p.label.text) > 0; })) {
        first.heading += first.text.left(y);
        first.text.remove(0, y);
    }
    // "2023年A公司营收增长12.5%，B公司8.3%", "2022年第四季度，苹果手机出货量为7200万部，
    // 三星为5800万部": among names, a time first is when, not what.
    if (pairs.size() >= 2 && IsTimeOnly(first.text) && !first.metric.isEmpty() &&
        std::none_of(pairs.begin() + 1, pairs.end(),
                     [](const Pair& p) { return IsTimeOnly(p.label.text); })) {
        first.heading += first.text;
        first.text = first.metric;
        first.metric.clear();
        if (const QList<qsizetype> n = MetricLengths(first.text);
            !n.isEmpty() && first.text.size() - n.first() >= 2 &&
            std::none_of(pairs.begin() + 1, pairs.end(), [&](const Pair& p) {
                return p.label.text.endsWith(first.text.right(n.first()));
            })) {
            first.metric = first.text.right(n.first());
            first.text.chop(n.first());
        }
    }
    // "小明语文90分，数学85分", "某公司A产品 120，B产品 80": words before the first of a
    // run of like items name the chart.
    if (pairs.size() >= 2) {
        QStringList others;
        for (qsizetype i = 1; i < pairs.size(); ++i)
            if (!MatchAny(pairs[i].label.text, 0, kRestWords)) others.append(pairs[i].label.text);
        if (const Span item = LikeItemIn(first.text, others); item.Found()) {
            first.heading += first.text.left(item.start) + first.text.mid(item.end);
            first.text = StripConnectors(first.text.mid(item.start, item.end - item.start));
        }
    }
    // "乙厂900多吨，甲厂年产量约1200吨": a later item that holds one like the others
    // followed by more words carries the metric, as the first one would.
    // Only a few items can be such outliers: the ones longer than the shortest by two.
    qsizetype shortest = std::numeric_limits<qsizetype>::max();
    for (const Pair& p : pairs) shortest = std::min(shortest, p.label.text.size());
    QList<qsizetype> longer;
    for (qsizetype k = 1; k < pairs.size(); ++k)
        if (pairs[k].label.text.size() >= shortest + 2) longer.append(k);
    if (longer.size() > 3) longer.clear();
    for (const qsizetype k : longer) {
        QStringList others;
        for (qsizetype i = 0; i < pairs.size(); ++i)
            if (i != k && !MatchAny(pairs[i].label.text, 0, kRestWords))
                others.append(pairs[i].label.text);
        Label& label = pairs[k].label;
        if (const Span item = LikeItemIn(label.text, others); item.Found() && item.start == 0) {
            const QString rest = StripConnectors(label.text.mid(item.end));
            if (label.metric.isEmpty() && !OnlyConnectors(rest)) label.metric = rest;
            label.text = StripConnectors(label.text.left(item.end));
        }
    }
    // "喜欢看新闻的占15%，喜欢看电视剧的占40%", "北京到上海 1200公里，北京到广州 2100公里":
    // the choice or the starting point every item begins with is said once.
    static const QStringList choices =
        Words(u"最喜欢 最喜爱 喜欢 喜爱 选择 认为 支持 愿意 希望 爱 参加 参与 报名 使用"_s);
    if (pairs.size() >= 2) {
        const qsizetype c = MatchAny(first.text, 0, choices);
        qsizetype common = first.text.size();
        for (qsizetype i = 1; i < pairs.size(); ++i) {
            const QString& text = pairs[i].label.text;
            qsizetype k = 0;
            while (k < common && k < text.size() && text[k] == first.text[k]) ++k;
            common = text.size() > k ? k : 0;
        }
        const bool from = common > 0 && In(first.text[common - 1], u"到至往");
        if (common < first.text.size() && common > 0 && (c > 0 ? common >= c : from))
            for (Pair& p : pairs) p.label.text.remove(0, common);
    }
    // "一年级有学生120人，二年级有学生135人": what every label ends in from a verb on.
    if (pairs.size() >= 2) {
        const QString& t = first.text;
        qsizetype common = t.size();
        for (const Pair& p : pairs) {
            qsizetype k = 0;
            const QString& o = p.label.text;
            while (k < common && k < o.size() && o[o.size() - 1 - k] == t[t.size() - 1 - k]) ++k;
            common = std::min(k, o.size() - 1);
        }
        for (qsizetype at = t.size() - common; common > 0 && at < t.size(); ++at) {
            const qsizetype verb = MatchAny(t, at, kConnectors);
            if (!verb || (verb == 1 && !In(t[at], u"有是")) || MatchAny(t, at, kMetricWords) > verb)
                continue;
            const qsizetype cut = t.size() - at;
            const QString metric = StripConnectors(t.mid(at + verb));
            for (Pair& p : pairs) {
                p.label.text.chop(cut);
                if (p.label.metric.isEmpty() && !OnlyConnectors(metric)) p.label.metric = metric;
            }
            break;
        }
    }
    // "张三：身高175cm；李四：身高182cm": the headings name the items.
    if (pairs.size() >= 2) {
        QStringList headings;
        bool same = true;
        for (const Pair& p : pairs) {
            same = same && p.label.text == first.text;
            headings.append(StripConnectors(p.label.heading));
        }
        if (same && !headings.contains(QString()) && headings.removeDuplicates() == 0)
            for (qsizetype i = 0; i < pairs.size(); ++i) {
                pairs[i].label.metric = pairs[i].label.text;
                pairs[i].label.text = headings[i];
                pairs[i].label.heading.clear();
            }
    }
    // "苹果销量 120，香蕉销量 80": a metric word that every label ends in, unless the
    // heading speaks of its parts ("家庭收入构成：工资收入…" keeps "工资收入").
    const QString headingText = found.title + first.heading + found.headingTitle;
    if (pairs.size() >= 2) {
        const QString firstText = pairs.first().label.text;
        for (const qsizetype n : MetricLengths(firstText)) {
            const QString word = firstText.right(n);
            bool all = true;
            for (const Pair& p : pairs)
                all = all && p.label.text.endsWith(word) && p.label.text.size() > n;
            if (!all) continue;
            static const QStringList kinds =
                Words(u"构成 结构 来源 组成 分类 类型 种类 明细 类别"_s);
            const bool parts =
                headingText.contains(u"各项"_s + word) || headingText.contains(u"各类"_s + word) ||
                std::any_of(kinds.begin(), kinds.end(),
                            [&](const QString& k) { return headingText.contains(word + k); });
            if (!parts)
                for (Pair& p : pairs) {
                    p.label.text = StripConnectors(p.label.text.chopped(n));
                    p.label.metric = word;
                }
            break;
        }
    }
    if (pairs.isEmpty()) return data;
    // "东部地区GDP 6.2，中部地区 5.8": one label alone names the metric, wherever it stands.
    for (qsizetype k = 0; pairs.size() >= 2 && k < pairs.size(); ++k) {
        QString& text = pairs[k].label.text;
        const qsizetype n = MatchSuffixAny(text, kMetricWords);
        if (n == 0 || n >= text.size()) continue;
        const QChar last = text[text.size() - n - 1];
        bool others = true;
        QStringList names;
        for (qsizetype i = 0; i < pairs.size(); ++i) {
            if (i == k) continue;
            names.append(pairs[i].label.text);
            others = others && pairs[i].label.text.endsWith(last) &&
                     !pairs[i].label.text.endsWith(text.right(n));
        }
        if (others || LoneMetricLength(text, names)) {
            pairs[k].label.metric = text.right(n);
            text.chop(n);
            break;
        }
    }
    // "苹果-120，香蕉-80": dashes between words and numbers, not minus signs.
    const bool allGlued =
        std::all_of(pairs.begin(), pairs.end(), [](const Pair& p) { return p.gluedDash; });
    const QString firstUnit = pairs.first().unit.base;
    if (allGlued && !In(firstUnit.isEmpty() ? QChar() : firstUnit.front(), u"℃°度"))
        for (Pair& p : pairs) p.value = -p.value;

    QString metric;
    Series series;
    QList<Unit> units;
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        const Pair& p = pairs[i];
        data.labels.append(p.label.text.isEmpty() ? QString::number(i + 1) : p.label.text);
        series.values.append(p.value);
        units.append(p.unit);
        if (metric.isEmpty()) metric = p.label.metric;
    }
    QList<QList<double>*> values{&series.values};
    const QString unit = UnifyUnits(values, {units});
    QString bracketUnit;
    // Headings of their own on every item ("第一名：张伟，98分") name none the chart.
    const bool ownHeadings =
        pairs.size() >= 2 && std::all_of(pairs.begin(), pairs.end(), [&](const Pair& p) {
            return !p.label.heading.isEmpty() &&
                   (&p == &pairs.first() || p.label.heading != first.heading);
        });
    QString heading = first.heading.isEmpty() || ownHeadings ? found.headingTitle : first.heading;
    data.title = !found.title.isEmpty() ? found.title : CleanTitle(heading, &bracketUnit);
    // "某公司2020年的营业额是…", "截至2023年底，A城市人口…": a company or a time alone
    // says too little.
    static const QStringList until = Words(u"截至 截止到 截止 到"_s);
    const QString since = data.title.mid(MatchAny(data.title, 0, until));
    if (data.title.isEmpty())
        data.title = metric;
    else if (!metric.isEmpty() && found.title.isEmpty() && !data.title.contains(metric) &&
             (data.title.size() <= 4 || IsTimeOnly(since)))
        data.title += metric;
    data.unit = !found.unit.isEmpty() ? found.unit : !unit.isEmpty() ? unit : bracketUnit;
    series.name = !metric.isEmpty() ? metric : data.title;
    data.series = {series};
    return data;
}

}  // namespace

std::optional<double> ParseNumberText(const QString& text) {
    const QString s = Normalize(text).trimmed();
    if (s.isEmpty() || !NumberStartsAt(s, 0)) return std::nullopt;
    const std::optional<Number> n = ReadNumberAt(s, 0);
    if (!n || n->end != s.size()) return std::nullopt;
    return n->value;
}

ChartData engine::ReadProse(const QString& input) {
    Found found;
    const QString text =
        TakeExplicitSettings(DigitsForChineseFigures(TenthsAsPercent(Normalize(input))), found);
    QStringList lines;
    for (const QString& line : text.split(u'\n')) {
        const QString t = line.trimmed();
        if (!t.isEmpty()) lines.append(t);
    }
    // A table, possibly under a title line.
    // A line before or up to two after it may speak of the table.
    for (qsizetype skip = 0; skip <= 1 && skip < lines.size(); ++skip)
        for (qsizetype drop = 0; drop <= 2 && skip + drop + 2 <= lines.size(); ++drop)
            if (std::optional<Table> t = FindTable(lines.mid(skip, lines.size() - skip - drop)))
                return FromTable(*t, found,
                                 skip ? lines.first() : drop ? lines.at(lines.size() - drop) : QString());
    const auto take = [&](QString sentence) {
        for (QString rest; TakeRespectively(sentence, found, rest); rest.clear()) {
            if (rest.isEmpty()) return;
            ++found.sentence;
            sentence = rest;
        }
        if (TakeFromTo(sentence, found)) return;
        for (const QString& segment : SplitSegments(sentence)) TakeSegment(segment, found);
    };
    for (const QString& line : lines) {
        for (const QString& sentence : SplitAny(line, u"。；;！!？?", Qt::SkipEmptyParts)) {
            ++found.sentence;
            // "全国共有5G基站337.7万个，其中东部地区165.2万个": the whole before its parts.
            const qsizetype among = sentence.indexOf(u"其中");
            if (among <= 0) {
                // "1月收入8000元、支出5000元，2月收入8500元、支出6200元", "2022年销量120台，
                // 利润20万元，2023年…": each run of clauses from a time on, holding several
                // figures, is a sentence of its own.
                QStringList clauses;
                for (const QString& c : SplitAny(sentence, u"，", Qt::SkipEmptyParts)) {
                    if (FindTimeExpression(c).start == 0 || clauses.isEmpty())
                        clauses.append(c);
                    else
                        clauses.last() += u'，' + c;
                }
                const bool alike =
                    clauses.size() >= 2 &&
                    std::all_of(clauses.begin(), clauses.end(), [](const QString& c) {
                        const Span t = FindTimeExpression(c);
                        return t.start == 0 && NumbersIn(c.mid(t.end)).size() >= 2;
                    });
                for (qsizetype i = 0; alike && i + 1 < clauses.size(); ++i) {
                    take(clauses[i]);
                    ++found.sentence;
                }
                take(alike ? clauses.back() : sentence);
                continue;
            }
            const qsizetype whole = found.pairs.size();
            take(sentence.left(among));
            for (qsizetype i = whole; i < found.pairs.size(); ++i) found.pairs[i].total = true;
            take(sentence.mid(among));
        }
    }
    return FromPairs(found);
}

}  // namespace shb::host
