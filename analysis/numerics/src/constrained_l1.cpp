// The Barrodale-Roberts constrained L1 solver on a condensed tableau.
//
// Tableau: rows 1 ... KLM hold the basic variables (their values in column
// N + 1, their labels in column N + 2), row KLM + 1 the marginal costs, row
// KLM + 2 the labels of the non-basic variables in columns 1 ... N. Label j
// (1 ... N) is x_j, label N + i the residual (slack) of row i; a negative
// label marks a variable standing on its negative side, i.e. a negated row
// or column. cu[1][v] and cu[2][v] are the costs of variable v on its
// positive and negative side, iu[1][v] and iu[2][v] flag a side as forbidden.
// Columns before js have left the candidate range for good (variables whose
// both sides are forbidden, such as the slacks of equalities, once non-basic).
#include <orvik/numerics/constrained_l1.h>

#include <orvik/numerics/finite.h>

#include <orvik/text_utilities.h>

#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

class Tableau {
public:
    Tableau(int32_t k, int32_t l, int32_t m, int32_t n, double** q, double toler, double* x,
            double* res, double** cu, int32_t** iu, int32_t* s)
        : k_(k), l_(l), n_(n), q_(q), toler_(toler), x_(x), res_(res), cu_(cu), iu_(iu), s_(s),
          n1_(n + 1), n2_(n + 2), nk_(n + k), klm_(k + l + m), klm1_(klm_ + 1), klm2_(klm_ + 2),
          nklm_(n + klm_) {}

    int32_t Solve(int32_t kode, int32_t& iter, int32_t poll, double& error);

private:
    int32_t RowLabel(int32_t i) const { return int32_t(q_[i][n2_]); }
    int32_t ColumnLabel(int32_t j) const { return int32_t(q_[klm2_][j]); }
    // The cost of the variable with this label on the side the label gives.
    double CostOf(int32_t label) const { return label >= 0 ? cu_[1][label] : cu_[2][-label]; }

    // Labels, row signs and the costs of the first phase; true when the
    // starting point is infeasible, so that the first phase must run.
    bool SetUp(int32_t kode);
    void SetUpSecondPhase();
    void ComputeMarginalCosts();
    // The column to enter, 0 when no reduced cost exceeds the tolerance.
    int32_t ChooseEnteringColumn();
    // The row to leave for column in (0: none, kode 2); may turn rows to
    // their other side on the way (the long step).
    int32_t ChooseLeavingRow(int32_t in);
    void Pivot(int32_t iout, int32_t in);
    void SwapRows(int32_t a, int32_t b);
    void WriteResults(double& error);

    const int32_t k_, l_, n_;
    double** const q_;
    const double toler_;
    double* const x_;
    double* const res_;
    double** const cu_;
    int32_t** const iu_;
    int32_t* const s_;
    const int32_t n1_, n2_, nk_, klm_, klm1_, klm2_, nklm_;
    int32_t js_ = 1;
    int32_t ia_ = 0;  // rows 1 ... ia_ stand on a forbidden side and leave first
    int32_t phase_ = 2;
};

bool Tableau::SetUp(int32_t kode) {
    for (int32_t j = 1; j <= n_; ++j) q_[klm2_][j] = j;
    for (int32_t i = 1; i <= klm_; ++i) {
        q_[i][n2_] = n_ + i;
        if (q_[i][n1_] < 0.0) {
            for (int32_t j = 1; j <= n2_; ++j) q_[i][j] = -q_[i][j];
        }
    }
    bool infeasible = false;
    for (int32_t j = 1; j <= nklm_; ++j) {
        cu_[1][j] = cu_[2][j] = 0.0;
        iu_[1][j] = iu_[2][j] = 0;
    }
    // Equalities: both sides of their slacks cost and are forbidden.
    for (int32_t j = nk_ + 1; j <= nk_ + l_; ++j) {
        cu_[1][j] = cu_[2][j] = 1.0;
        iu_[1][j] = iu_[2][j] = 1;
        infeasible = true;
    }
    // Inequalities: a negative slack is forbidden; a negated row starts there.
    for (int32_t j = nk_ + l_ + 1; j <= nklm_; ++j) {
        cu_[2][j] = 1.0;
        iu_[2][j] = 1;
        if (q_[j - n_][n2_] < 0.0) infeasible = true;
    }
    if (kode == 0) return infeasible;
    for (int32_t j = 1; j <= n_; ++j) {
        if (x_[j] < 0.0) {
            cu_[1][j] = 1.0;
            iu_[1][j] = 1;
        } else if (x_[j] > 0.0) {
            cu_[2][j] = 1.0;
            iu_[2][j] = 1;
        }
    }
    for (int32_t j = 1; j <= k_; ++j) {
        const int32_t jpn = j + n_;
        if (res_[j] < 0.0) {
            cu_[1][jpn] = 1.0;
            iu_[1][jpn] = 1;
            if (q_[j][n2_] > 0.0) infeasible = true;
        } else if (res_[j] > 0.0) {
            cu_[2][jpn] = 1.0;
            iu_[2][jpn] = 1;
            if (q_[j][n2_] < 0.0) infeasible = true;
        }
    }
    return infeasible;
}

void Tableau::SwapRows(int32_t a, int32_t b) {
    for (int32_t j = 1; j <= n2_; ++j) std::swap(q_[a][j], q_[b][j]);
}

void Tableau::SetUpSecondPhase() {
    phase_ = 2;
    for (int32_t j = 1; j <= nklm_; ++j) cu_[1][j] = cu_[2][j] = 0.0;
    for (int32_t j = n1_; j <= nk_; ++j) cu_[1][j] = cu_[2][j] = 1.0;
    for (int32_t i = 1; i <= klm_; ++i) {
        int32_t ii = RowLabel(i);
        if (ii > 0) {
            if (iu_[1][ii] == 0) continue;
            cu_[1][ii] = 0.0;
        } else {
            ii = -ii;
            if (iu_[2][ii] == 0) continue;
            cu_[2][ii] = 0.0;
        }
        ++ia_;
        SwapRows(ia_, i);
    }
}

void Tableau::ComputeMarginalCosts() {
    for (int32_t j = js_; j <= n1_; ++j) {
        double sum = 0.0;
        for (int32_t i = 1; i <= klm_; ++i) sum += q_[i][j] * CostOf(RowLabel(i));
        q_[klm1_][j] = sum;
    }
    for (int32_t j = js_; j <= n_; ++j) q_[klm1_][j] -= CostOf(ColumnLabel(j));
}

int32_t Tableau::ChooseEnteringColumn() {
    double xmax = 0.0;
    int32_t in = 0;
    for (int32_t j = js_; j <= n_; ++j) {
        double zu = q_[klm1_][j];
        int32_t ii = ColumnLabel(j);
        double zv;
        if (ii > 0) {
            zv = -zu - cu_[1][ii] - cu_[2][ii];
        } else {
            ii = -ii;
            zv = zu;
            zu = -zu - cu_[1][ii] - cu_[2][ii];
        }
        if (iu_[1][ii] != 1 && zu > xmax) {
            xmax = zu;
            in = j;
        }
        if (iu_[2][ii] != 1 && zv > xmax) {
            xmax = zv;
            in = j;
        }
    }
    if (in == 0 || xmax <= toler_) return 0;
    // The variable enters on the side that gave the largest cost: turn the
    // column so that its label and cost row say so.
    if (q_[klm1_][in] != xmax) {
        for (int32_t i = 1; i <= klm2_; ++i) q_[i][in] = -q_[i][in];
        q_[klm1_][in] = xmax;
    }
    return in;
}

int32_t Tableau::ChooseLeavingRow(int32_t in) {
    if (phase_ == 2 && ia_ > 0) {
        double xmax = 0.0;
        int32_t iout = 0;
        for (int32_t i = 1; i <= ia_; ++i) {
            const double z = std::fabs(q_[i][in]);
            if (z > xmax) {
                xmax = z;
                iout = i;
            }
        }
        if (xmax > toler_) {
            SwapRows(ia_, iout);
            return ia_--;
        }
    }

    // Ratio test over the rows whose element exceeds the tolerance; the
    // ratios and their rows wait in res and s.
    int32_t kk = 0;
    for (int32_t i = 1; i <= klm_; ++i) {
        const double z = q_[i][in];
        if (z > toler_) {
            ++kk;
            res_[kk] = q_[i][n1_] / z;
            s_[kk] = i;
        }
    }
    for (;;) {
        if (kk <= 0) return 0;
        double xmin = res_[1];
        int32_t iout = s_[1];
        int32_t pick = 1;
        for (int32_t i = 2; i <= kk; ++i) {
            if (res_[i] < xmin) {
                pick = i;
                xmin = res_[i];
                iout = s_[i];
            }
        }
        res_[pick] = res_[kk];
        s_[pick] = s_[kk];
        --kk;

        const double pivot = q_[iout][in];
        int32_t ii = RowLabel(iout);
        if (phase_ == 2) {
            // A variable whose other side is forbidden stops here.
            if (ii >= 0 ? iu_[2][ii] == 1 : iu_[1][-ii] == 1) return iout;
        }
        ii = std::abs(ii);
        const double cuv = cu_[1][ii] + cu_[2][ii];
        if (q_[klm1_][in] - pivot * cuv <= toler_) return iout;
        // Long step: the variable passes through zero to its other side,
        // which still lowers the objective; take the next ratio.
        for (int32_t j = js_; j <= n1_; ++j) {
            const double z = q_[iout][j];
            q_[klm1_][j] -= z * cuv;
            q_[iout][j] = -z;
        }
        q_[iout][n2_] = -q_[iout][n2_];
    }
}

void Tableau::Pivot(int32_t iout, int32_t in) {
    const double pivot = q_[iout][in];
    for (int32_t j = js_; j <= n1_; ++j) {
        if (j != in) q_[iout][j] /= pivot;
    }
    for (int32_t j = js_; j <= n1_; ++j) {
        if (j == in) continue;
        const double z = -q_[iout][j];
        for (int32_t i = 1; i <= klm1_; ++i) {
            if (i != iout) q_[i][j] += z * q_[i][in];
        }
    }
    const double tpivot = -pivot;
    for (int32_t i = 1; i <= klm1_; ++i) {
        if (i != iout) q_[i][in] /= tpivot;
    }
    q_[iout][in] = 1.0 / pivot;
    const double z = q_[iout][n2_];
    q_[iout][n2_] = q_[klm2_][in];
    q_[klm2_][in] = z;
    const int32_t ii = std::abs(int32_t(z));
    if (iu_[1][ii] == 0 || iu_[2][ii] == 0) return;
    // Both sides of the variable that left are forbidden: it never enters
    // again, so its column leaves the candidate range.
    for (int32_t i = 1; i <= klm2_; ++i) std::swap(q_[i][in], q_[i][js_]);
    ++js_;
}

void Tableau::WriteResults(double& error) {
    double sum = 0.0;
    for (int32_t j = 1; j <= n_; ++j) x_[j] = 0.0;
    for (int32_t i = 1; i <= klm_; ++i) res_[i] = 0.0;
    for (int32_t i = 1; i <= klm_; ++i) {
        int32_t ii = RowLabel(i);
        double sn = 1.0;
        if (ii < 0) {
            ii = -ii;
            sn = -1.0;
        }
        if (ii <= n_) {
            x_[ii] = sn * q_[i][n1_];
        } else {
            res_[ii - n_] = sn * q_[i][n1_];
            if (ii >= n1_ && ii <= nk_) sum += q_[i][n1_];
        }
    }
    error = sum;
}

int32_t Tableau::Solve(int32_t kode, int32_t& iter, int32_t poll, double& error) {
    const int32_t maxit = iter;
    iter = 0;
    phase_ = SetUp(kode) ? 1 : 2;
    if (phase_ == 2) SetUpSecondPhase();
    ComputeMarginalCosts();

    int32_t code = Dcl1Optimal;
    for (;;) {
        const int32_t in = ChooseEnteringColumn();
        if (in == 0) {
            if (phase_ == 2) {
                code = Dcl1Optimal;
                break;
            }
            if (q_[klm1_][n1_] > toler_) {
                code = Dcl1NoFeasibleSolution;
                break;
            }
            SetUpSecondPhase();
            ComputeMarginalCosts();
            continue;
        }
        const int32_t iout = ChooseLeavingRow(in);
        if (iout == 0) {
            code = Dcl1RoundingErrors;
            break;
        }
        if (iter >= maxit) {
            code = Dcl1MaximumIterations;
            break;
        }
        ++iter;
        if (poll != 0 && PollHostAbort() != 0) return Dcl1UserBreak;
        Pivot(iout, in);
    }
    WriteResults(error);
    return code;
}

}  // namespace

void dcl1(int32_t k, int32_t l, int32_t m, int32_t n, double** q, int32_t& kode, double toler,
          int32_t& iter, double* x, double* res, double& error, double** cu, int32_t** iu,
          int32_t* s, int32_t poll) {
    // Rows holding NaN or an infinity have no solution: the pivot tests
    // would compare false and leave a finite point made of no numbers. The
    // solution, the residuals and their sum are NaN instead. Only the right
    // side of an inequality may be infinite: it is a bound (+Inf none at
    // all) and is solved as it stands.
    bool numbers = true;
    for (int32_t i = 1; i <= k + l && numbers; ++i) numbers = AllFinite(q[i], 1, n + 1);
    for (int32_t i = k + l + 1; i <= k + l + m && numbers; ++i) {
        numbers = AllFinite(q[i], 1, n) && !std::isnan(q[i][n + 1]);
    }
    if (!numbers) {
        FillNaN(x, 1, n);
        FillNaN(res, 1, k + l + m);
        error = std::numeric_limits<double>::quiet_NaN();
        iter = 0;
        kode = 0;
        return;
    }
    Tableau tableau(k, l, m, n, q, toler, x, res, cu, iu, s);
    kode = tableau.Solve(kode, iter, poll, error);
}
