// What the web watch's browser scripts share: an office user's login from the first page.
export async function logIn(page, user, password) {
  const field = (name) => page.locator(`[data-control="${name}"]`);
  await page.locator('[data-page="login"]').waitFor({ state: 'visible' });
  await field('IWEditUser').fill(user);
  await field('IWEditPassword').fill(password);
  await field('IWButtonLogin').click();
  await page.locator('[data-page="watch"]').waitFor({ state: 'visible' });
}
