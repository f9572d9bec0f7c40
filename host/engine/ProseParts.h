// The reader of everyday text, in parts: what the parts share.
#pragma once

#include "ChartData.h"
#include "codec/Numerals.h"

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <optional>

namespace shb::host::prose {

using namespace Qt::StringLiterals;

inline QStringList Words(const QString& spaced) {
    return spaced.split(u' ', Qt::SkipEmptyParts);
}

// ---------------------------------------------------------------- characters

inline const QStringList kMultipliers = Words(u"万亿 千万 百万 亿 万 千 百"_s);

// Units written after a number. Multi-letter Latin units may follow a blank.
inline const QStringList kCjkUnits = Words(
    u"人民币 英寸 毫安时 毫安 美元 欧元 日元 英镑 港元 港币 韩元 千克 公斤 毫克 微克 公里 千米 "
    u"厘米 毫米 平方米 "
    u"平米 间夜 立方 兆帕 千帕 "
    u"平方公里 平方千米 立方米 公顷 毫升 摄氏度 千瓦时 千瓦 兆瓦 小时 分钟 个月 人次 辆次 车次 "
    u"台次 "
    u"班次 航次 架次 学分 "
    u"课时 元 块 角 台 辆 个 件 人 次 位 名 户 家 套 本 部 场 所 只 头 匹 箱 瓶 袋 包 盒 条 张 棵 "
    u"株 份 篇 款 单 笔 项 例 座 栋 架 艘 列 粒 枚 支 把 双 杯 碗 顿 斤 克 吨 米 亩 升 度 ℃ ℉ ° "
    u"分 秒 天 岁 倍 票 页 章 首 集 点 步 册 幅 间 道 题 颗 朵 根 片 局 趟 遍 字 千卡 大卡 卡 分贝 "
    u"百分点 个百分点 球 起 束 枝 朵 尾 桌 通 扎 盆 罐 标箱 节 堂 种 对 副 % ‰"_s);

inline const QStringList kLatinUnits = Words(
    u"kg mg km cm mm mmHg MPa kPa mAh km/h m/s min ms GB MB KB TB Mbps Gbps kbps kW kWh MW MWh GW "
    u"GWh TW "
    u"TWh mA "
    u"ml mL Hz kHz MHz GHz dB ppm USD RMB CNY °C °F μg/m³ mg/m³ μg/m3 ug/m3 mg/L"_s);

// Words after a figure that make it a bound of a band: "60岁以上", "四居及以上".
inline const QStringList kBandBounds = Words(u"及以上 及以下 或以上 以上 以下 以内 之间"_s);

// Words after a figure and its unit that make it a tier: "39元档", "99元套餐".
inline const QStringList kTierWords = Words(u"档位 档 价位 套餐 段位"_s);

// Single letters count as a unit only right after the digits ("5m", "3t").
inline const QStringList kGluedLatinUnits = Words(u"m g t s h L W V k M G"_s);

// Words that make a number a label: years, months, ordinals, places in a series.
inline const QStringList kLabelSuffixes = Words(
    u"年度 年代 年级 年 月份 月 日 号 季度 周 期 届 班 组 队 批 代 世纪 楼 层 栋 室 区 车间 版 "
    u"号线 "
    u"路 赛季 星 群 "
    u"号楼 号院 号馆 号厅 号店 号仓 号门 号口 号窗口 号机 号床 号车 号站 号井 号池 号库 号舍 号棚 号房 号塘"_s);

// What a metric is called; a label ending in one of them carries the metric.
inline const QStringList kMetricWords = Words(
    u"亩产 单产 销量 销售量 销售额 销售收入 营业额 营业收入 营收 收入 利润 净利润 成本 支出 费用 "
    u"产量 产值 粉丝 粉丝数 "
    u"数量 人数 人口 用户数 访问量 浏览量 点击量 下载量 票数 得分 分数 成绩 气温 温度 降水量 "
    u"降雨量 用电量 用水量 价格 房价 均价 工资 薪资 GDP 增长率 增速 占比 比例 份额 市场份额 "
    u"出口额 进口额 产出 库存 订单量 订单数 客流量 投资额 预算 面积 身高 体重 次数 平均气温 "
    u"平均温度 销售数量 业绩 金额 总额 数值 平均分 总分 均分 及格率 优秀率 合格率 出勤率 "
    u"完成率 满意度 就业率 升学率 达标率 覆盖率 利用率 失业率 出生率 增加值 客单价 单价 售价 "
    u"零售额 交易额 成交量 成交额 播放量 阅读量 粉丝数 里程 时长 排放量 消费额 人均收入 "
    u"平均工资 平均分数 平均成绩 得票数 票数 产能 收益 收益率 回报率 毛利率 净利率 含量 海拔 高度 "
    u"长度 "
    u"客流 时速 车速 航速 存货 库存量 存量 储量 心率 血压 血糖 距离 深度 重量 重 面积 体积 容量 速度 投入 研发投入 出货量 发货量 交付量 保有量 使用量 消费量 油价 电价 水价 票价 学费 保育费 伙食费 物业费 停车费 吞吐量 旅客吞吐量 货物吞吐量 入住率 出租率 上座率 转化率 点击率 留存率 复购率 好评率 准点率 通过率 流失率 退货率"_s);

// Words between a label and its value ("为", "上升至", …), stripped from labels.
inline const QStringList kConnectors = Words(
    u"分别是 分别为 分别有 分别 依次是 依次为 依次 大约是 大约为 大约有 大约 大概是 大概 约为 约是 "
    u"约有 约占 约 共计 共有 合计为 合计 总计 一共是 一共有 一共 共 达到了 达到 达 为 是 有 "
    u"占比为 占比是 占比 占到了 占到 占了 占 等于 上升至 上升到 上升为 上升了 上涨至 上涨到 上涨了 "
    u"增长至 增长到 增长为 增长了 增加至 增加到 增加了 增至 增到 下降至 下降到 下降为 下降了 "
    u"下滑至 下滑到 下跌至 下跌到 减少至 减少到 减少了 降至 降到 降为 降低到 降低至 升至 升到 升为 "
    u"涨至 涨到 涨了 跌至 跌到 跌了 回落至 回落到 回升至 回升到 变为 变成 提高到 提高至 提升到 "
    u"提升至 突破 超过 超出 接近 将近 近 超 逾 不足 不到 高达 已达 仅为 仅有 只有 仅 才 就 也 又 "
    u"则 "
    u"的 了 在 于 到 至 以 = ~ - — "
    u"报了 报名了 销售了 卖了 卖出 售出 完成 实现 录得 盈利了 盈利 盈余 净赚 赚了 获利 增长 增加 "
    u"上升 上涨 "
    u"下降 减少 下跌 提高 降低 同比增长 环比增长 同比 环比 增幅 涨幅 增速 生产 生产了 加工 加工了 "
    u"种植 种了 收获 收获了 捐款 捐了 借阅 借阅了 接待 接待了 招收 录取 花费 花了 用了 消耗 获得 "
    u"得到 "
    u"收到 销售 销售了 投入 节约 节省 回收 收集 运送 参加 参加了 参与 报名 借出 借出了 购买 购买了 "
    u"买了 买入 卖出了 售出了 得了 考了 拿了 得到了 得 给了 抢了 收了 收到了 那边 这边 产了 出了 "
    u"跑了 飞了 开了 发了 "
    u"借了 存了 读了 吃了 喝了 走了 看了 交了 挣了 养了 领了 送了 写了 做了 修了 来了 进了 骑了 生了 装了 运了 接了 打了 剪了 洗了 织了 招了 卖到 投了 用掉 用掉了 吃掉 卖掉"_s);

// Verbs among the connectors that say what was done and may name it ("报名", "接待").
inline const QStringList kDoneVerbs = Words(
    u"报名 下单 销售 生产 加工 接待 借出 收到 回收 录取 招收 花费 消耗 投入 购买 参加 参与 收集 "
    u"运送 种植 收获 捐款 借阅"_s);

inline const QStringList kLeadingFillers = Words(
    u"其中 另外 还有 以及 然后是 然后 其次是 其次 再往下是 再往下 往下是 往下 接下来是 接下来 最后 "
    u"并且 而且 但是 同时 此外 接着 左右 以上 以下 上下 选择 "
    u"每天 "
    u"每周 每月 每年 平均每天 今天 目前 现在 而 又 再 则 但 的 嗯 呃 那个 是"_s);

constexpr QStringView kEdgePunctuation =
    u" \t:：,，、;；.。!！?？=~～—-…\"'“”‘’「」『』《》【】•●▪◦■□◆◇*·";

using Number = numerals::Digits;

struct Unit {
    QString multiplier;
    QString base;
    qsizetype end = 0;
    QString Text() const { return multiplier + base; }
};

inline const QStringList kClockWords = Words(u"点 时"_s);

constexpr QStringView kCjkNumerals = u"〇零一二两三四五六七八九十";

struct Span {
    qsizetype start = -1;
    qsizetype end = -1;
    bool Found() const { return start >= 0; }
};

struct Label {
    QString text;
    QString heading;     // words before the label that name the whole chart
    QString metric;      // what the value measures ("销量")
    QString keptPrefix;  // words glued before a time label, kept for now ("北京2018年")
    QString words;       // all of it, as written
};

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

// Words before a value that make it a loss: "亏损200万元" is -200.
inline const QStringList kLossWords = Words(u"净亏损 亏损了 亏损 亏了 亏"_s);

// A count in digits or in Chinese numerals ("12", "十二"; "日" as the seventh day of a week).
struct Count {
    int value = 0;
    qsizetype length = 0;
    bool chinese = false;
};

// "（8人）", "(约3.5万元)": a figure with its unit in brackets, said in passing.
inline const QRegularExpression& BracketedFigure() {
    // "（90分及以上）", "（80-89分）" are bands that name the item, and stay.
    static const QRegularExpression re(
        u"[(（][约近]?\\d+(\\.\\d+)?[^\\d.()（）以及至到~～-]{1,4}[)）]"_s);
    return re;
}

struct Cell {
    double value = 0;
    Unit unit;
};

struct Table {
    QStringList labels;
    QList<Series> series;
    QList<QList<Unit>> units;  // per series, per value
    QString unit;              // from the header
};

bool IsDigit(QChar c);

bool IsLatin(QChar c);

bool IsBlank(QChar c);

bool IsIdeograph(QChar c);

// The blanks a pattern's \s stands for (ASCII only).
inline bool IsAsciiSpace(QChar c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// (Inline: called for most characters of a text. The sets are a few characters: a plain
// loop beats a library search here.)
inline bool In(QChar c, QStringView set) {
    for (const QChar m : set)
        if (m == c) return true;
    return false;
}

bool DigitAt(const QString& s, qsizetype i);
// "胜18场、平5场、负7场": after a named item, a 负 that starts the next names it (a blank
// goes after it); in a bare list ("3、负2、1") it stays a sign.
QString SignsAsNames(QString s);

// Full-width digits and signs as ASCII, one kind of line break, plain spaces.
QString Normalize(const QString& text);

// "8:00", "14：30": the colon of a clock time, no separator.
bool IsClockColon(const QString& s, qsizetype i);

// The first or last colon that is not inside a clock time, or -1.
qsizetype ColonIn(const QString& s, bool last);

// "占三成", "三成反对" are 30%; "成绩", "成本", "一成不变" are words.
QString TenthsAsPercent(const QString& s);

// The longest of words that starts at pos; 0 when none does.
qsizetype MatchAny(const QString& s, qsizetype pos, const QStringList& words);

// How much of the tail a name shares with names alike ("区苹果" of "东区苹果") follows a
// word that ends groups and places ("东区", "早班", "上午场"); 0 when none ends it there.
qsizetype GroupWordCut(const QString& name, qsizetype shared);
// "品类按服装、鞋靴、配饰排", "队员张宇、刘洋、陈浩": the items of a list written before the
// figures without the words that frame it.
QStringList WithoutFrame(QStringList items);
qsizetype MatchSuffixAny(const QString& s, const QStringList& words);

double MultiplierFactor(const QString& m);

// "①", "⑵", "❶": list markers.
bool IsCircledNumber(QChar c);

QString StripEdges(QString s);

bool IsRate(const QString& unit);

// Nothing but connectors: "同比增长", "增加了".
bool OnlyConnectors(QString s);

// Where a metric word ends with nothing but connectors after it ("市场占比为"), or -1.
qsizetype MetricEnd(const QString& s);

// Characters since the last punctuation mark, or blank not after a digit ("2019 年为").
qsizetype LastWordSize(const QString& s);

// Strips connectors at the end and fillers at the start, again and again.
QString StripConnectors(QString s);

std::optional<Number> ReadNumberAt(const QString& s, qsizetype i);

bool NumberStartsAt(const QString& s, qsizetype i);

// "PM10这周", "B2学员", "V2.1：": a number glued to the letters before it, then a word,
// is part of a name.
bool GluedToName(const QString& s, const Number& n);
QList<Number> NumbersIn(const QString& s);

qsizetype MatchBaseUnit(const QString& s, qsizetype p, bool glued);

// "w" for 万 right after a number ("W" after a fraction), not the start of a Latin word.
bool IsWanLetter(const QString& s, qsizetype p);

// The unit after a number that ends at pos ("万台", "%", "kg", "元/吨"); after "¥"
// or "$" the currency is the unit ("¥1.2万" → "万元", "¥5.5/斤" → "元/斤").
Unit ReadUnit(const QString& s, qsizetype pos, const QString& currency = {});

// "日语", "月卡", "下午茶": a word that only starts like a period.
bool NoPeriodAt(const QString& s, qsizetype at);
// A time said alone: "本周", "周一到周日".
bool IsWhen(const QString& s);
// "万TEU", "%", "元/斤" but not "某站点": what a note in brackets may give as its unit.
bool MayBeUnit(const QString& s);
// "万元", "元/斤", "人次": the whole text is a unit.
bool IsUnitText(const QString& s);

// "30级以上": one word of what is counted, then the bound of a band, at at.
bool WordThenBound(const QString& s, qsizetype at);

// "一百二十本", "两千元", "十二万元", "零下十度", "百分之六十": figures in Chinese numerals
// as digits, where a unit or the end of a phrase closes them; "一班", "第三季度", "三个
// 分店" keep their words.
QString DigitsForChineseFigures(const QString& s);

// "2018年", "1 月", "第3季度", "Q1", "5G", "2023-01": numbers that name an item.
bool IsLabelNumber(const QString& s, const Number& n, bool numberFollows);

// "周二" at i: a weekday, not the 周 of a count of weeks.
bool WeekdayAt(const QString& s, qsizetype i);

// Length of one time word at i ("2018年", "一月", "第三季度", "Q1", "上半年"), or 0.
qsizetype TimeTokenAt(const QString& s, qsizetype i);

// The first run of time words in s, blanks allowed between them.
Span FindTimeExpression(const QString& s);

// Splits at any of the characters.
QStringList SplitAny(const QString& s, QStringView separators, Qt::SplitBehavior behavior);

QString WithoutBlanks(QString s);

bool IsTimeOnly(const QString& label);

Label CleanLabel(const QString& raw);

// "销售额（万元）": the unit a closing bracket names, taken off the text.
QString TakeBracketUnit(QString& s);

// A heading cleaned into a title: no trailing "如下", no requests to draw.
QString CleanTitle(QString s, QString* unitInBrackets);

// Takes "标题：…" and "单位：…" out of the text.
QString TakeExplicitSettings(QString text, Found& found);

// Where "比"/"较" starts a difference ("小王比小李多", "比去年增长了", "较上月下降"), or -1.
qsizetype ComparisonAt(const QString& raw);

void AddPair(Found& found, const QString& rawLabel, const Number& n, const Unit& unit);

Count ReadCount(const QString& s, qsizetype i, bool weekday);

QString WriteCount(int v, bool chinese, bool weekday);

// "1-6月", "2019年至2023年", "一至六月", "周一到周五", "2016-2020": one label per step,
// when there are that many values.
QStringList ExpandRange(const QString& item, qsizetype count, QString* before, QString* after);

// "6月1日到6月5日" (one month), "Q1到Q4": the steps of a range of days or quarters, with
// where it starts and ends in the text; empty when there is none.
QStringList DayOrQuarterRange(const QString& text, qsizetype* start = nullptr,
                              qsizetype* end = nullptr);

// Labels a text implies by a count: four quarters, twelve months, seven days, or
// "一二三班" said at once.
QStringList ImpliedLabels(const QString& text, qsizetype count);

// Records the names a "分别" list gave, for a clause after it that names none.
bool ListTaken(Found& found, qsizetype count);

// "苹果、香蕉和橘子的销量分别是120、80和60吨"; what follows the values after a comma
// ("，占营收比例分别为5%、6.2%") is left in rest.
bool TakeRespectively(const QString& sentence, Found& found, QString& rest);

// "从2015年到2020年，某县的贫困人口从12万人减少到0.5万人": two times, then two figures.
bool TakeFromTo(const QString& sentence, Found& found);

// One stretch between separators: "2018年销量为500万台", "苹果 120 香蕉 80".
void TakeSegment(const QString& segment, Found& found);

QStringList SplitSegments(const QString& line);

std::optional<Cell> NumericCell(const QString& text);

QStringList SplitCells(const QString& line, QChar delimiter);

bool IsRuleRow(const QString& line);

// "销量(万台)" → "销量" with the unit "万台".
QString HeaderName(const QString& cell, QString* unit);

bool LooksLikeTime(const QString& cell);

std::optional<Table> ReadTable(const QList<QStringList>& rows, bool tabbed = false);

std::optional<Table> FindTable(const QStringList& lines);

// One unit for the chart: the common one, or values scaled to the most used multiplier.
QString UnifyUnits(QList<QList<double>*> values, const QList<QList<Unit>>& units);

// Percentages that add up to a whole (100, give or take rounding).
bool AddUpToWhole(const QList<Pair>& group);

// Where the item lies in a first label that carries more than the others ("小明语文"
// among "数学", "英语"; "某公司A产品" or "A产品手机" among "B产品"; "数学成绩 小明"
// among "小红"); not found when it is all item.
Span LikeItemIn(const QString& first, const QStringList& others);

// Lengths of the metrics that end a label, longest first: "日客流量", then "客流量".
QList<qsizetype> MetricLengths(const QString& text);

// "小明身高" among "小红", "小刚"; "A产品销量" among "B产品": the length of a metric only
// the first name carries, the rest as long as the others; 0 when there is none.
qsizetype LoneMetricLength(const QString& first, const QStringList& others);

ChartData FromTable(Table t, const Found& found, const QString& titleLine);

// The metric every pair of a sentence names, or empty.
QString SharedMetric(const QList<Pair>& group);

// "1月份 收入5000元 支出3200元\n2月份 收入5200元 支出3500元": sentences alike, each an
// item with its first figure, then figures named the same in every sentence: one
// series per figure.
std::optional<ChartData> FromSeriesGroups(const Found& found);

ChartData FromPairs(Found& found);

}  // namespace shb::host::prose
