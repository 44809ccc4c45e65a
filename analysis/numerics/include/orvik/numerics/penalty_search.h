// The search for a smoothing weight whose least-squares fit has its chi2
// inside a window, shared by the smoothed fits of Relaxation and Quenlo.
#pragma once

// The weight doubles while the fit's chi2 stays below the window and no
// weight above it is known, then halves the bracket. A larger weight only
// pulls the fit towards the distribution of zeros, whose chi2 is the most
// any weight can give: once a fit below the window has reached it (or the
// weight has grown so large that it no longer changes the fit), the window
// lies out of reach, and doubling on would only overflow the weight.
class PenaltyWeightSearch {
public:
    enum class Step { InWindow, GoOn, OutOfReach };

    // start: the first weight; noUpperBracket: the starting upper bracket,
    // which also marks that none has been found; zeroFitChi2: the chi2 of
    // the distribution of zeros.
    PenaltyWeightSearch(double start, double noUpperBracket, double zeroFitChi2)
        : weight_(start), low_(0.0), high_(noUpperBracket), noUpper_(noUpperBracket), zeroFitChi2_(zeroFitChi2) {}

    double Weight() const { return weight_; }

    // After a fit at Weight() with this chi2: where the search stands, the
    // weight moved on for the next step when it goes on.
    Step Advance(double chi2, double chi2Min, double chi2Max) {
        if (chi2Min <= chi2 && chi2 <= chi2Max) return Step::InWindow;
        if (chi2 < chi2Min) {
            if (high_ == noUpper_) {
                if (chi2 >= zeroFitChi2_ || weight_ >= kWeightCeiling) return Step::OutOfReach;
                low_ = weight_;
                weight_ = 2.0 * weight_;
            } else {
                low_ = weight_;
                weight_ = weight_ + (high_ - weight_) / 2.0;
            }
        } else if (chi2 > chi2Max) {
            high_ = weight_;
            weight_ = low_ + (weight_ - low_) / 2.0;
        }
        return Step::GoOn;
    }

private:
    // Weights are pure numbers (amplitudes in the data's deviation unit); at
    // this one a fit's amplitudes lie far below any data's resolution, and
    // its square still fits a double in the solver's column norms.
    static constexpr double kWeightCeiling = 1e100;
    double weight_, low_, high_;
    const double noUpper_, zeroFitChi2_;
};
